// The four menus: every language version laid out as the engine walks it,
// the items' results, rectangles and pictures as given, each item's
// picture over its rectangle; the options items' steps of the options
// record (wrapping and held), the music channel's level, the sound switch;
// taking controllers; the configuration items gated by their column's
// controller, the fire key's 20 ticks, the mouse swap, the joystick
// requests by hovering; the exits, Start's player and Escape.
#include "framework/menuitems.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/aud.h"
#include "framework/menugfx.h"
#include "menu_fixture.h"

namespace {

namespace ml = menulayout;
using menutest::MenuTest;
using menutest::Played;
using menutest::sent;
using menutest::Sent;

// Expected item rectangle, compared edge by edge with the item's left, top, right and bottom. In
// the English title the right and bottom edges name the picture's last pixel, not the one after
// it: Start's picture is 104 wide at x 114, so r is 114 + 104 - 1 = 217.
struct Rect {
  int32_t l, t, r, b;
};

// Finds item n through its hover entry: entries 0 and 1 of a menu's list are the time-out and the
// Escape key, so hover n sits at 2 + n. There is no bounds check, so n must stay below the menu's
// item count. The layout test below pins the order this relies on.
MenuItem* ItemOf(Menu* menu, int n) { return static_cast<MenuItem*>(menu->actions[2 + n].target); }

// What the layout test and the Escape test need to know of one menu. The item count fixes where
// the select entries and the end entry lie, and exit is the result that both the time-out entry
// and the key entry carry.
struct MenuCase {
  const char* name;
  Menu* menu;
  int items;
  int32_t exit;
  MenuTimeOut* timeOut;
};
// Every menu kind in its four languages. The languages of a kind share one time-out record, one
// exit and one item count, so a new item has to be added to all four versions alike.
const MenuCase kMenus[] = {
    {"e title", &e_TitleMenu, 3, 0, &TitleMenuTimeOut},
    {"s title", &s_TitleMenu, 3, 0, &TitleMenuTimeOut},
    {"f title", &f_TitleMenu, 3, 0, &TitleMenuTimeOut},
    {"i title", &i_TitleMenu, 3, 0, &TitleMenuTimeOut},
    {"e options", &e_OptionsMenu, 16, 43, &OptionsMenuTimeOut},
    {"s options", &s_OptionsMenu, 16, 43, &OptionsMenuTimeOut},
    {"f options", &f_OptionsMenu, 16, 43, &OptionsMenuTimeOut},
    {"i options", &i_OptionsMenu, 16, 43, &OptionsMenuTimeOut},
    {"e select", &e_SelectControllerMenu, 8, 53, &SelectControllerMenuTimeOut},
    {"s select", &s_SelectControllerMenu, 8, 53, &SelectControllerMenuTimeOut},
    {"f select", &f_SelectControllerMenu, 8, 53, &SelectControllerMenuTimeOut},
    {"i select", &i_SelectControllerMenu, 8, 53, &SelectControllerMenuTimeOut},
    {"e config", &e_ConfigControllerMenu, 20, 49, &ConfigControllerMenuTimeOut},
    {"s config", &s_ConfigControllerMenu, 20, 49, &ConfigControllerMenuTimeOut},
    {"f config", &f_ConfigControllerMenu, 20, 49, &ConfigControllerMenuTimeOut},
    {"i config", &i_ConfigControllerMenu, 20, 49, &ConfigControllerMenuTimeOut},
};

// ------------------------------------------------------------ the tables

TEST(MenuItemTables, EveryListIsTimeOutEscapeHoversSelectsEnd) {
  // Checked outside the loop because the four languages of a menu kind point at the same record.
  EXPECT_EQ(TitleMenuTimeOut.initial, 10);
  EXPECT_EQ(OptionsMenuTimeOut.initial, 30);
  EXPECT_EQ(SelectControllerMenuTimeOut.initial, 30);
  EXPECT_EQ(ConfigControllerMenuTimeOut.initial, 30);
  for (const MenuCase& m : kMenus) {
    SCOPED_TRACE(m.name);
    EXPECT_EQ(m.menu->result, -1);
    const MenuAction* a = m.menu->actions;
    EXPECT_EQ(a[0].kind, ACT_TIMEOUT);
    EXPECT_EQ(a[0].result, m.exit);
    EXPECT_EQ(a[0].target, m.timeOut);
    EXPECT_EQ(a[1].kind, ACT_KEY);
    EXPECT_EQ(a[1].result, m.exit);
    EXPECT_EQ(a[1].target, nullptr);
    for (int i = 0; i < m.items; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(a[2 + i].kind, ACT_HOVER);
      // The entries carry no result of their own; the result that a shot leads to is kept in the
      // item, which is why the item tables below check it there.
      EXPECT_EQ(a[2 + i].result, -1);
      EXPECT_EQ(a[2 + m.items + i].kind, ACT_SELECT);
      EXPECT_EQ(a[2 + m.items + i].result, -1);
      // Both entries must point at the same item object, not at equal copies, so that the picture
      // lit by hovering belongs to the item the shot then chooses.
      EXPECT_EQ(a[2 + m.items + i].target, a[2 + i].target);
      const auto* item = static_cast<const MenuItem*>(a[2 + i].target);
      // An assertion that ends the test, because the lines after it read through the pointer.
      ASSERT_NE(item, nullptr);
      EXPECT_EQ(item->highlight, 2);
      EXPECT_NE(item->Select, nullptr);
      EXPECT_NE(item->MoveOn, nullptr);
      EXPECT_NE(item->MoveOff, nullptr);
    }
    // The end entry follows two entries per item and the two leading ones: for the title's 3 items
    // it is entry 8, for the configuration's 20 items entry 42.
    EXPECT_EQ(a[2 + 2 * m.items].kind, ACT_END);
  }
}

// One expected item: the result it gives, its rectangle and the number of its picture. The title's
// and options' pictures are layout records, while the two panel menus' pictures are rows of their
// panel tables.
struct ItemRow {
  int32_t result;
  Rect rect;
  int32_t picture;
};

// Compares the menu's first rows.size() items with the rows, in list order. It can't notice extra
// items in the menu; their number is pinned by the layout test. A list longer than the menu would
// run on into its select entries.
void ExpectItems(Menu* menu, const std::vector<ItemRow>& rows) {
  for (size_t i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(testing::Message() << "item " << i);
    const MenuItem* it = ItemOf(menu, int(i));
    EXPECT_EQ(it->result, rows[i].result);
    EXPECT_EQ(it->left, rows[i].rect.l);
    EXPECT_EQ(it->top, rows[i].rect.t);
    EXPECT_EQ(it->right, rows[i].rect.r);
    EXPECT_EQ(it->bottom, rows[i].rect.b);
    EXPECT_EQ(it->picture, rows[i].picture);
  }
}

TEST(MenuItemTables, ItemsAsGivenForEachLanguage) {
  // Title: Options, Start, Exit.
  ExpectItems(&e_TitleMenu, {{45, {101, 163, 236, 186}, 3}, {61, {114, 139, 217, 162}, 2}, {39, {129, 187, 200, 210}, 4}});
  // The Spanish pictures overlap, so the rectangles are cut to meet without sharing a line:
  // Options' picture is 24 high at y 159 and would reach 182, but its rectangle stops at 176
  // because Exit begins at 177. Start likewise stops at 158, just above Options.
  ExpectItems(&s_TitleMenu, {{45, {104, 159, 223, 176}, 3}, {61, {96, 140, 231, 158}, 2}, {39, {126, 177, 197, 200}, 4}});
  ExpectItems(&f_TitleMenu, {{45, {111, 159, 214, 176}, 3}, {61, {99, 137, 226, 158}, 2}, {39, {112, 177, 207, 200}, 4}});
  // Some right edges reach past the Italian pictures: Options' picture is 88 wide at x 116 and
  // ends at 203, while its rectangle runs to 236. They can't be recomputed from the layout.
  ExpectItems(&i_TitleMenu, {{45, {116, 159, 236, 175}, 3}, {61, {124, 140, 217, 158}, 2}, {39, {134, 176, 200, 199}, 4}});
  // Options: the same in every language but French's last three.
  const std::vector<ItemRow> options = {
      {-1, {3, 46, 122, 69}, 11},      {-1, {123, 42, 154, 71}, 1},   {-1, {290, 43, 321, 72}, 2},
      {-1, {5, 75, 68, 98}, 14},       {-1, {122, 72, 153, 101}, 3},  {-1, {289, 73, 320, 101}, 4},
      {-1, {3, 102, 82, 125}, 18},     {-1, {2, 130, 181, 153}, 12},  {-1, {182, 127, 213, 156}, 5},
      {-1, {290, 127, 321, 156}, 6},   {-1, {2, 157, 169, 180}, 17},  {-1, {182, 157, 213, 180}, 7},
      {-1, {291, 157, 322, 185}, 8},   {51, {235, 181, 266, 212}, 9}, {51, {2, 182, 233, 205}, 10},
      {43, {136, 209, 207, 239}, 13}};
  // Copied from the common table so that the results and pictures stay the same and just the
  // rectangles of the last three items change. The two configuration items still don't meet: the
  // left one ends at 180 and the right one begins at 184.
  std::vector<ItemRow> french = options;
  french[13].rect = {184, 181, 212, 212};
  french[14].rect = {2, 182, 180, 205};
  french[15].rect = {111, 209, 207, 239};
  ExpectItems(&e_OptionsMenu, options);
  ExpectItems(&s_OptionsMenu, options);
  ExpectItems(&f_OptionsMenu, french);
  ExpectItems(&i_OptionsMenu, options);
  // Controller select: Mouse1, Mouse2, Keyboard1, Keyboard2, Joystick1,
  // Joystick2, Exit1, Exit2.
  const std::vector<ItemRow> select = {
      {-1, {63, 60, 134, 75}, 1},   {-1, {179, 60, 250, 75}, 10},  {-1, {63, 100, 134, 115}, 3},
      {-1, {179, 100, 250, 115}, 12}, {-1, {63, 140, 134, 155}, 5}, {-1, {179, 140, 250, 155}, 14},
      {53, {63, 200, 134, 215}, 7}, {53, {179, 200, 250, 215}, 16}};
  for (Menu* m : {&e_SelectControllerMenu, &s_SelectControllerMenu, &f_SelectControllerMenu, &i_SelectControllerMenu})
    ExpectItems(m, select);
  // Controller configuration: left and right of each row in turn.
  std::vector<ItemRow> config;
  // Nine rows give 18 items, a left and a right one each, both naming the same picture row. The
  // rectangles overlap on purpose: the mouse box and the joystick's fire box are both 64 to 128
  // and lie over the key rows, so the column's controller has to decide which item takes a shot
  // there.
  const struct {
    int32_t t, b, picture;
  } rows[] = {{66, 81, 2}, {82, 97, 3}, {98, 113, 4}, {114, 129, 5}, {130, 145, 6},
              {146, 161, 7}, {64, 128, 9}, {64, 128, 17}, {132, 196, 20}};
  for (const auto& r : rows) {
    config.push_back({-1, {56, r.t, 149, r.b}, r.picture});
    config.push_back({-1, {172, r.t, 265, r.b}, r.picture});
  }
  config.push_back({49, {63, 200, 134, 215}, 23});
  config.push_back({49, {179, 200, 250, 215}, 25});
  for (Menu* m : {&e_ConfigControllerMenu, &s_ConfigControllerMenu, &f_ConfigControllerMenu, &i_ConfigControllerMenu})
    ExpectItems(m, config);
}

// Each item's picture lies over its rectangle in its language's layout, so
// that what the player sees is what the shot hits.
TEST(MenuItemTables, EachItemsPictureLiesOverItsRectangle) {
  // A picture's box, with x1 and y1 one past its last pixel, unlike the title items' own right and
  // bottom edges.
  struct Box {
    int32_t x0, y0, x1, y1;
  };
  // Demands that item and picture overlap and, if centre is set, that the item's middle lies on
  // the picture. For the English Start the middle is (114 + 217) / 2 = 165 and (139 + 162) / 2 =
  // 150, inside the box from 114,139 to 218,163. ShootItem aims at that same middle.
  auto expect = [](const MenuItem* it, Box p, bool centre) {
    SCOPED_TRACE(testing::Message() << "picture " << it->picture);
    EXPECT_LT(std::max(it->left, p.x0), std::min(it->right, p.x1));
    EXPECT_LT(std::max(it->top, p.y0), std::min(it->bottom, p.y1));
    if (centre) {
      const int32_t cx = (it->left + it->right) / 2, cy = (it->top + it->bottom) / 2;
      EXPECT_TRUE(cx >= p.x0 && cx < p.x1 && cy >= p.y0 && cy < p.y1) << cx << "," << cy;
    }
  };
  Menu* titles[] = {&e_TitleMenu, &s_TitleMenu, &f_TitleMenu, &i_TitleMenu};
  Menu* options[] = {&e_OptionsMenu, &s_OptionsMenu, &f_OptionsMenu, &i_OptionsMenu};
  for (int lang = 0; lang < ml::kMenuLanguages; ++lang) {
    SCOPED_TRACE(testing::Message() << "language " << lang);
    for (int i = 0; i < kTitleMenuItems; ++i) {
      const MenuItem* it = ItemOf(titles[lang], i);
      const ml::Picture& p = ml::kTitle[lang][it->picture];
      expect(it, {p.x, p.y, p.x + p.width, p.y + p.height}, true);
    }
    for (int i = 0; i < kOptionsMenuItems; ++i) {
      const MenuItem* it = ItemOf(options[lang], i);
      const ml::Picture& p = ml::kOptions[lang][size_t(it->picture)];
      expect(it, {p.x, p.y, p.x + p.width, p.y + p.height}, true);
    }
  }
  // The panels' items, each column in its own panel, the panels in.
  for (int i = 0; i < kSelectControllerMenuItems; ++i) {
    // The English menu stands for all four here, as the panel items have the same rectangles in
    // every language.
    const MenuItem* it = ItemOf(&e_SelectControllerMenu, i);
    // Two lookups: the item names a panel row, and the row names the options frame whose size
    // counts. Mouse1 has row 1, which lies at x 63 with the panel fully in (offset 0), just where
    // its rectangle begins.
    const ml::PanelRow& r = ml::kConfigSelect[size_t(it->picture)];
    const ml::Picture& p = ml::kOptions[0][size_t(r.frame)];
    const int32_t x = ml::PanelX(r.panel, r.xoff, 0);
    expect(it, {x, r.y, x + p.width, r.y + p.height}, true);
  }
  for (int i = 0; i < kConfigControllerMenuItems; ++i) {
    const MenuItem* it = ItemOf(&e_ConfigControllerMenu, i);
    const ml::PanelRow& r = ml::kConfig[size_t(it->picture)];
    const ml::Picture& p = ml::kOptions[0][size_t(r.frame)];
    // The column comes from the item's number, not from the row's own panel: the left and right
    // items of a row share one picture row, so r.panel could place one of them at most. The exits,
    // items 18 and 19, follow the same left and right order.
    const int32_t x = ml::PanelX(i % 2, r.xoff, 0);
    // Overlap is enough here, since the configuration's boxes need not be centred on their
    // pictures.
    expect(it, {x, r.y, x + p.width, r.y + p.height}, false);
  }
}

// ------------------------------------------------------------ options

class MenuItemsTest : public MenuTest {
 protected:
  // Starts each test from dark pictures and the English tables, because the items write to
  // whichever tables the current pointers name and the tests read the same ones back.
  void SetUp() override {
    MenuTest::SetUp();
    for (ConfigGfx& g : e_configGFX) g.state = 0;
    for (ConfigGfx& g : e_configSelectGFX) g.state = 0;
    for (MenuGfx& g : e_titleGFX) g.state = 0;
    for (MenuGfx& g : e_optionsGFX) g.state = 0;
    titleGFX = e_titleGFX.data();
    optionsGFX = e_optionsGFX.data();
    configSelectGFX = e_configSelectGFX.data();
    configGFX = e_configGFX.data();
    ConfigState = 0;
    // With the last request at tick 0 and the clock at 1000, the fire key's 20 tick wait is long
    // over, so a test meets the refusal just when it sets these two itself.
    VBLFireKey = 0;
    VBLcounter = 1000;
    options_menu_chan = -1;
    menu_hooks = MenuGameHooks{};
    for (Menu* m : {&e_TitleMenu, &e_OptionsMenu, &e_SelectControllerMenu, &e_ConfigControllerMenu}) {
      m->result = -1;
      InitMenu(m);
    }
  }
  // The hooks go before the fixture does, since a test's hook may write to one of that test's
  // local variables, which is gone once the test has returned.
  void TearDown() override {
    menu_hooks = MenuGameHooks{};
    MenuTest::TearDown();
  }
  // One step with player p's shot at the centre of item n of the menu.
  int ShootItem(Menu* menu, int n, int p = 0) {
    // Goes the whole way through the engine, so hovering, the sound and the menu's result all take
    // part. In the configuration menu, where rectangles overlap, the item at that point which
    // suits the column's controller may be a different one than n.
    const MenuItem* it = ItemOf(menu, n);
    Shoot(p, (it->left + it->right) / 2, (it->top + it->bottom) / 2);
    return ProcessMenu(menu);
  }
  // Runs the item's Select directly, without sight, sound or menu result, and gives back its
  // answer: 1 for done, 0 for refused. The shooting player is handed over by address.
  static int Call(Menu* menu, int n, int player = 0) { return ItemOf(menu, n)->Select(&player); }
};

// The values are item numbers, so the order must be that of the menu's list. The right half of the
// configuration picture, CONFIG_RIGHT, comes before CONFIG there.
enum OptionsItem { DIFF, DIFF_LEFT, DIFF_RIGHT, LIVES, LIVES_LEFT, LIVES_RIGHT, SOUND, FX, FX_LEFT, FX_RIGHT, MUSIC,
                   MUSIC_LEFT, MUSIC_RIGHT, CONFIG_RIGHT, CONFIG, OPTIONS_EXIT };

TEST_F(MenuItemsTest, ValueItemsStepTheOptionsWrappingOrHeld) {
  // The middle items wrap and the arrows hold at the ends. Difficulty runs from 0 to 4, lives from
  // 3 to 7 and the volumes from 0 to 248 in steps of 31. Values outside the range must come back
  // into it too: difficulty 9 wraps to 0, lives -3 is held at 3, and the largest and smallest
  // integers check that stepping doesn't overflow.
  struct Case {
    int item;
    int32_t GameOptionsRecord::*word;
    int32_t from, to;
  } cases[] = {
      {DIFF, &GameOptionsRecord::difficulty, 4, 0},        {DIFF, &GameOptionsRecord::difficulty, 2, 3},
      {DIFF_RIGHT, &GameOptionsRecord::difficulty, 4, 4},  {DIFF_LEFT, &GameOptionsRecord::difficulty, 0, 0},
      {DIFF_LEFT, &GameOptionsRecord::difficulty, 3, 2},   {DIFF, &GameOptionsRecord::difficulty, 9, 0},
      {DIFF_LEFT, &GameOptionsRecord::difficulty, -5, 0},  {LIVES, &GameOptionsRecord::lives, 7, 3},
      {LIVES, &GameOptionsRecord::lives, 3, 4},            {LIVES_LEFT, &GameOptionsRecord::lives, 3, 3},
      {LIVES_RIGHT, &GameOptionsRecord::lives, 7, 7},      {LIVES_LEFT, &GameOptionsRecord::lives, -3, 3},
      {FX_RIGHT, &GameOptionsRecord::fxvolume, 221, 248},  {FX_RIGHT, &GameOptionsRecord::fxvolume, 248, 248},
      {FX_LEFT, &GameOptionsRecord::fxvolume, 4, 0},       {FX_LEFT, &GameOptionsRecord::fxvolume, 128, 97},
      {MUSIC, &GameOptionsRecord::musicvolume, 248, 0},    {MUSIC_LEFT, &GameOptionsRecord::musicvolume, 20, 0},
      {MUSIC_RIGHT, &GameOptionsRecord::musicvolume, 221, 248},
      {FX, &GameOptionsRecord::fxvolume, 2147483647, 0},   {FX_LEFT, &GameOptionsRecord::fxvolume, -2147483647 - 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item << " from " << c.from);
    GameOptions.*c.word = c.from;
    EXPECT_EQ(Call(&e_OptionsMenu, c.item), 1);
    EXPECT_EQ(GameOptions.*c.word, c.to);
  }
  // The effects item from the default: up by 31 and round past 248.
  GameOptions.fxvolume = 128;
  // From 128 the third step gives 221, and 221 + 31 = 252 is past the end, so the item goes to 0
  // instead of stopping at 248. Counting from 0 it does reach 248, which is 8 x 31, before it
  // wraps again.
  std::vector<int32_t> steps;
  for (int i = 0; i < 13; ++i) {
    Call(&e_OptionsMenu, FX);
    steps.push_back(GameOptions.fxvolume);
  }
  EXPECT_EQ(steps, (std::vector<int32_t>{159, 190, 221, 0, 31, 62, 93, 124, 155, 186, 217, 248, 0}));
}

TEST_F(MenuItemsTest, MusicItemsSetTheOptionsMusicLevelAtOnce) {
  options_menu_chan = 3;
  GameOptions.musicvolume = 128;
  Call(&e_OptionsMenu, MUSIC_RIGHT);
  // If this call sent a volume as well, the list of sent requests would hold a second entry.
  Call(&e_OptionsMenu, FX_RIGHT);  // the effects items touch no channel
  EXPECT_EQ(sent, (std::vector<Sent>{{SOUND_SET_VOLUME, 3, 40853}}));  // 159 x 546 x 120 / 255
  // No music channel: nothing is sent.
  sent.clear();
  // The option still steps without a channel: the first half left it at 159, and 159 + 31 = 190.
  options_menu_chan = -1;
  Call(&e_OptionsMenu, MUSIC);
  EXPECT_TRUE(sent.empty());
  EXPECT_EQ(GameOptions.musicvolume, 190);
}

TEST_F(MenuItemsTest, SoundItemTogglesTheSwitch) {
  // Any value but 0 counts as on, so 5 switches to 0 and not to 1.
  for (auto [from, to] : {std::pair{0, 1}, {1, 0}, {5, 0}}) {
    GameOptions.sound = from;
    EXPECT_EQ(Call(&e_OptionsMenu, SOUND), 1);
    EXPECT_EQ(GameOptions.sound, to) << from;
  }
}

TEST_F(MenuItemsTest, ShotsChooseTheTitlesAndOptionsNextStates) {
  int startPlayer = -1;
  // The hook's lambda captures nothing, so it reaches the test's local variable through this
  // static pointer.
  static int* noted;
  noted = &startPlayer;
  menu_hooks.SetTheStartPlayer = [](int p) { *noted = p; };
  struct Case {
    Menu* menu;
    int item, player;
    int32_t result;
  } cases[] = {{&e_TitleMenu, 0, 0, 45}, {&e_TitleMenu, 1, 1, 61}, {&e_TitleMenu, 2, 0, 39},
               {&e_OptionsMenu, CONFIG_RIGHT, 0, 51}, {&e_OptionsMenu, CONFIG, 1, 51},
               {&e_OptionsMenu, OPTIONS_EXIT, 0, 43}, {&e_OptionsMenu, DIFF, 0, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "item " << c.item);
    sent.clear();
    EXPECT_EQ(ShootItem(c.menu, c.item, c.player), 1);
    // Each shot overwrites what the case before left in the menu: after the options exit's 43, the
    // difficulty item sets -1, which names no next state.
    EXPECT_EQ(c.menu->result, c.result);
    // One sound for each shot, chosen by the player who fired: 12 for player 0 and 13 for player
    // 1.
    EXPECT_EQ(Played(), std::vector<int>{12 + c.player});
    // The sight over the shot item lights its picture.
    EXPECT_EQ((c.menu == &e_TitleMenu ? titleGFX : optionsGFX)[ItemOf(c.menu, c.item)->picture].state, 2);
    // The lower right corner lies outside every item of both menus, so the next step runs the
    // item's MoveOff.
    Aim(c.player, 319, 239);
    ProcessMenu(c.menu);
    EXPECT_EQ((c.menu == &e_TitleMenu ? titleGFX : optionsGFX)[ItemOf(c.menu, c.item)->picture].state, 0);
  }
  // Start was shot by player 1, and player 0's later shots at other items left the number alone,
  // so those items don't report their shooter.
  EXPECT_EQ(startPlayer, 1);
}

TEST_F(MenuItemsTest, EscapeLeavesEachMenuByItsExit) {
  for (const MenuCase& m : kMenus) {
    SCOPED_TRACE(m.name);
    // Differs from every exit, the title's 0 included, so the result checked below must come from
    // this step.
    m.menu->result = -1;
    Escape(true);
    EXPECT_EQ(ProcessMenu(m.menu), 1);
    EXPECT_EQ(m.menu->result, m.exit);
  }
}

// ------------------------------------------------------------ controllers

enum SelectItem { MOUSE1, MOUSE2, KEYBOARD1, KEYBOARD2, JOYSTICK1, JOYSTICK2, EXIT1, EXIT2 };

// The item's column names the player who takes the controller, whoever shoots. From 4,0 a shot at
// Mouse2 gives player 1 the mouse (4), and player 0 gets the 0 that player 1 held. If the partner
// doesn't hold the wanted controller, as with Joystick1 from 4,0, the partner keeps his own, and
// taking what one has already changes nothing.
TEST_F(MenuItemsTest, TakingAControllerHandsThePartnerTheOldOne) {
  struct Case {
    int32_t p0, p1;
    int item, shooter;
    int32_t want0, want1;
  } cases[] = {
      {4, 0, MOUSE2, 0, 0, 4},     {4, 0, KEYBOARD1, 1, 0, 4},  {2, 0, JOYSTICK1, 0, 2, 0},
      {4, 0, JOYSTICK1, 1, 2, 0},  {0, 2, JOYSTICK1, 0, 2, 0},  {4, 0, JOYSTICK2, 0, 4, 2},
      {7, 4, MOUSE1, 1, 4, 7},     {4, 0, MOUSE1, 0, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.p0 << "," << c.p1 << " item " << c.item << " by " << c.shooter);
    GameOptions.controller[0] = c.p0;
    GameOptions.controller[1] = c.p1;
    // Set to something other than -1 so that the check sees the shot write it.
    e_SelectControllerMenu.result = 0;
    EXPECT_EQ(ShootItem(&e_SelectControllerMenu, c.item, c.shooter), 1);
    EXPECT_EQ(e_SelectControllerMenu.result, -1);
    EXPECT_EQ(GameOptions.controller[0], c.want0);
    EXPECT_EQ(GameOptions.controller[1], c.want1);
  }
}

TEST_F(MenuItemsTest, SelectMenuHighlightsStayAndExitsMarkTheirPicture) {
  Aim(0, 98, 67);  // over Mouse1
  ProcessMenu(&e_SelectControllerMenu);
  EXPECT_EQ(configSelectGFX[1].state, 2);
  // Right of both columns, so no item lies under the sight.
  Aim(0, 300, 20);
  ProcessMenu(&e_SelectControllerMenu);
  EXPECT_EQ(configSelectGFX[1].state, 2);  // the controller items' MoveOff does nothing
  struct Case {
    int item, picture;
  } cases[] = {{EXIT1, 7}, {EXIT2, 16}};
  for (const Case& c : cases) {
    configSelectGFX[c.picture].state = 0;
    EXPECT_EQ(ShootItem(&e_SelectControllerMenu, c.item, 1), 1);
    EXPECT_EQ(e_SelectControllerMenu.result, 53);
    EXPECT_EQ(configSelectGFX[c.picture].state, 1);  // lit by the hover, then marked by the shot
    Aim(1, 300, 20);
    ProcessMenu(&e_SelectControllerMenu);
    // Unlike the controller items, the exits clear their picture when the sight leaves.
    EXPECT_EQ(configSelectGFX[c.picture].state, 0);
  }
}

// ------------------------------------------------------------ configuration

enum ConfigItem { L_UP, R_UP, L_DOWN, R_DOWN, L_LEFT, R_LEFT, L_RIGHT, R_RIGHT, L_FIRE, R_FIRE, L_RELOAD, R_RELOAD,
                  L_MOUSE, R_MOUSE, L_JOYFIRE, R_JOYFIRE, L_JOYRELOAD, R_JOYRELOAD, L_EXIT, R_EXIT };

TEST_F(MenuItemsTest, ConfigurationItemsActForTheirColumnsControllerWhoeverShoots) {
  // The points are chosen where several items overlap. 100,73 lies in the left column's up key (66
  // to 81), its mouse box and its joystick fire box (both 64 to 128), so the same shot asks for a
  // key (2), swaps the mouse buttons or asks for the joystick's fire (8), depending on the left
  // player's controller. With the second key set none of them accepts, and the step returns 0.
  struct Case {
    const char* what;
    int32_t left, right;  // the players' controllers
    int shooter, x, y;
    int fired;
    int configState;
    bool swapped;  // the mouse's fire and reload buttons
  } cases[] = {
      {"left key, left on keys, right player shoots", 0, 4, 1, 100, 73, 1, 2, false},
      {"left key, left on the mouse: the mouse item takes it", 4, 0, 1, 100, 73, 1, 0, true},
      {"left key, left on the joystick: hovering asks for fire", 2, 0, 1, 100, 73, 1, 8, false},
      {"left key, left on the second key set: nothing", 1, 0, 1, 100, 73, 0, 0, false},
      {"right down key, right on keys", 4, 0, 0, 210, 89, 1, 3, false},
      {"right reload key, right on keys", 4, 0, 0, 210, 153, 1, 7, false},
      {"right reload key, right on the joystick", 4, 2, 0, 210, 153, 1, 9, false},
      {"right column, right on the mouse", 0, 4, 0, 210, 100, 1, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GameOptions.controller[0] = c.left;
    GameOptions.controller[1] = c.right;
    // Two different values, so that a swap shows. The kind beside them has to stay as it is.
    GameOptions.config[CONFIG_MOUSE].fire = 0;
    GameOptions.config[CONFIG_MOUSE].reload = 1;
    GameOptions.config[CONFIG_MOUSE].firekind = 102;
    ConfigState = 0;
    sent.clear();
    e_ConfigControllerMenu.result = 0;
    Shoot(c.shooter, c.x, c.y);
    EXPECT_EQ(ProcessMenu(&e_ConfigControllerMenu), c.fired);
    // An accepted shot writes the item's -1, while a refused one leaves the 0 set above.
    EXPECT_EQ(e_ConfigControllerMenu.result, c.fired ? -1 : 0);
    EXPECT_EQ(ConfigState, c.configState);
    EXPECT_EQ(GameOptions.config[CONFIG_MOUSE].fire, c.swapped ? 1 : 0);
    EXPECT_EQ(GameOptions.config[CONFIG_MOUSE].reload, c.swapped ? 0 : 1);
    EXPECT_EQ(GameOptions.config[CONFIG_MOUSE].firekind, 102);  // the kinds stay
    EXPECT_EQ(Played().size(), size_t(c.fired));
    // Takes the sight off the items. The shooter changes halfway through the cases, and the
    // earlier player's sight would otherwise go on hovering over the left column.
    Aim(c.shooter, 300, 230);
  }
}

TEST_F(MenuItemsTest, FireKeyRequestIsRefusedWithin20TicksOfTheLast) {
  GameOptions.controller[0] = CONTROLLER_KEYBOARD;
  // 120 - 100 = 20 ticks is still refused and 21 is accepted. That 121 works right after the
  // refusal at 120 also shows that a refused request doesn't restart the wait.
  VBLFireKey = 100;
  VBLcounter = 120;
  EXPECT_EQ(Call(&e_ConfigControllerMenu, L_FIRE), 0);
  EXPECT_EQ(ConfigState, 0);
  VBLcounter = 121;
  EXPECT_EQ(Call(&e_ConfigControllerMenu, L_FIRE), 1);
  EXPECT_EQ(ConfigState, CONFIGSTATE_KEY_FIRE);
  // An accepted request notes its tick, so the wait now counts from 121.
  EXPECT_EQ(VBLFireKey, 121u);
  EXPECT_EQ(Call(&e_ConfigControllerMenu, L_FIRE), 0);  // at once again: refused
  // The other keys ask at once, every time.
  for (auto [item, state] : {std::pair{L_UP, 2}, {L_DOWN, 3}, {L_LEFT, 4}, {L_RIGHT, 5}, {L_RELOAD, 7}}) {
    EXPECT_EQ(Call(&e_ConfigControllerMenu, item, 1), 1);
    EXPECT_EQ(ConfigState, state);
  }
}

TEST_F(MenuItemsTest, KeyPicturesShowAgainAndJoystickBoxesLightUnderTheSight) {
  GameOptions.controller[0] = CONTROLLER_KEYBOARD;
  GameOptions.controller[1] = CONTROLLER_JOYSTICK;
  for (int r = 2; r <= 7; ++r) configGFX[r].state = 2;  // a key being asked for blinks
  Aim(0, 300, 230);
  ProcessMenu(&e_ConfigControllerMenu);
  for (int r = 2; r <= 7; ++r) EXPECT_EQ(configGFX[r].state, 1) << r;  // the left column's MoveOff shows them
  EXPECT_EQ(ConfigState, 0);

  // The right player's sight over the right reload box asks for that button.
  Aim(1, 210, 160);
  ProcessMenu(&e_ConfigControllerMenu);
  EXPECT_EQ(ConfigState, CONFIGSTATE_JOY_RELOAD);
  EXPECT_EQ(configGFX[20].state, 2);
  EXPECT_EQ(configGFX[17].state, 0);
  Aim(1, 210, 100);
  ProcessMenu(&e_ConfigControllerMenu);
  EXPECT_EQ(ConfigState, CONFIGSTATE_JOY_FIRE);
  EXPECT_EQ(configGFX[17].state, 2);
  EXPECT_EQ(configGFX[20].state, 0);
  // Over the left column, where the left player is on keys, it asks nothing.
  ConfigState = 1;
  Aim(1, 100, 160);
  ProcessMenu(&e_ConfigControllerMenu);
  EXPECT_EQ(ConfigState, 1);
  // Leaving the right fire box still darkens it, although nothing new lights up.
  EXPECT_EQ(configGFX[17].state, 0);
}

TEST_F(MenuItemsTest, ConfigurationExitsMarkTheirPictureAndSlideOut) {
  struct Case {
    int item, picture, player;
  } cases[] = {{L_EXIT, 23, 1}, {R_EXIT, 25, 0}};
  // Each exit is shot by the other column's player, since the exits work for both.
  for (const Case& c : cases) {
    // The exit's 49 from the case before would otherwise still be there and hide a shot that set
    // nothing.
    e_ConfigControllerMenu.result = -1;
    EXPECT_EQ(ShootItem(&e_ConfigControllerMenu, c.item, c.player), 1);
    EXPECT_EQ(e_ConfigControllerMenu.result, 49);
    EXPECT_EQ(configGFX[c.picture].state, 1);  // lit by the hover, then marked by the shot
    Aim(c.player, 300, 20);
    ProcessMenu(&e_ConfigControllerMenu);
    EXPECT_EQ(configGFX[c.picture].state, 0);
  }
}

}  // namespace
