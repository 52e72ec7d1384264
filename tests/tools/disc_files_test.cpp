// Every file the program can ask for, on a disc freshly written by the disc
// tool. The names come from the program's own tables (the movie
// descriptors, the attract rows in every language, the room table, the
// menus' art in every language, the score pages, the banks, the sound bank,
// the frame-to-shoot file, the speed test's movie), so a new row is checked
// without touching this suite, and each file is opened through the
// program's reader for its kind. A check that finds a file missing or
// refused names it; the first such name is where a disc stops being
// playable.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "disc_tool.h"
#include "display/frame.h"
#include "display/nxn.h"
#include "display/texmem.h"
#include "display/vmc.h"
#include "engine/byteorder.h"
#include "engine/filesys.h"
#include "engine/kernel_fixture.h"
#include "engine/rbh.h"
#include "framework/aud.h"
#include "framework/cdspeed.h"
#include "framework/gametask.h"
#include "framework/menugfx.h"
#include "framework/movieglue.h"
#include "framework/options.h"
#include "game/attract.h"
#include "game/framedefs.h"
#include "game/fts.h"
#include "game/gfx.h"
#include "game/hiscore.h"
#include "game/initials.h"
#include "game/rooms.h"
#include "game/tables.h"
#include "media/background.h"
#include "media/nmp.h"
#include "media/soundtask.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "support/platform_fixture.h"

namespace {

namespace fs = std::filesystem;

// One file found missing or refused: its name as the program writes it
// (drive E:) and why.
struct Failure {
  std::string name, why;
};

// Every value the options' language word takes in the menus and tables.
constexpr int kLanguages[] = {0, 1, 2, 3, 4, 5, 6};

std::string Quote(const std::vector<Failure>& failures) {
  std::string s;
  for (const Failure& f : failures) s += "\n  " + f.name + ": " + f.why;
  return s;
}

int RunTool(const std::vector<std::string>& args) { return test::RunDiscTool(args); }

// The callbacks of the movies opened here: errors counted, the first frame
// kept as the player shows it.
int movieErrors = 0;
std::vector<FramePixel>* movieFirstFrame = nullptr;
void OnMovieError() { ++movieErrors; }
void OnMovieFrame(int frame, NMPHeader*, int shown) {
  if (frame == 0 && shown != 0 && movieFirstFrame != nullptr && output != nullptr)
    movieFirstFrame->assign(output, output + size_t(kFrameWidth) * kFrameHeight);
}

// Walks the program's tables and opens what they name, recording every file
// that is missing or refused, in the order the checks run.
class DiscChecker {
 public:
  std::vector<Failure> Run() {
    failures_.clear();
    (void)plat::TakeShownBoxes();
    ProbeAndSpeedTest();
    Movies();
    AttractRows();
    Banks();
    Rooms();
    MenuArt();
    ScorePages();
    SoundBank();
    FrameToShoot();
    return failures_;
  }

 private:
  void Fail(const std::string& name, const std::string& why) { failures_.push_back({name, why}); }

  // The files the disc layer reported it could not open since the last call
  // (the "File not found" boxes), under their drive-E: names.
  std::vector<std::string> Missing() {
    std::vector<std::string> names;
    for (const plat::BoxRecord& box : plat::TakeShownBoxes()) {
      const size_t from = box.text.find('\''), to = box.text.rfind('\'');
      std::string name = from != std::string::npos && to > from ? box.text.substr(from + 1, to - from - 1) : box.text;
      if (!name.empty()) name[0] = 'E';
      names.push_back(name);
    }
    return names;
  }
  // True when the disc layer reported nothing missing; else each file is
  // recorded.
  bool NoneMissing() {
    const std::vector<std::string> names = Missing();
    for (const std::string& n : names) Fail(n, "missing");
    return names.empty();
  }

  // The file's bytes through the drive map, or false when there is none.
  static bool HostBytes(const std::string& name, std::string* bytes) {
    std::string host;
    if (!plat::ResolveDrivePath(OnDataDrive(name).c_str(), &host)) return false;
    std::ifstream in(host, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), {});
    return true;
  }
  static std::string OnDataDrive(std::string name) {
    if (!name.empty()) name[0] = _drive;
    return name;
  }

  // ---------------------------------------------------------------- movies

  void ProbeAndSpeedTest() {
    // The disc check found the probe movie on the disc's drive, and the
    // speed test's timed read of it delivers enough bytes to pass.
    if (_drive != 'D') Fail(kProbeMoviePath, "the disc check does not find the probe movie");
    if (CDSpeed() < kCDSpeedMinimum) Fail(kProbeMoviePath, "the speed test's read of it falls short");
  }

  void Movies() {
    // The last frame each movie is played to, by the segments, the attract
    // rows and the doors.
    std::map<std::string, int> lastStop;
    auto stop = [&](MovieDescriptor* movie, int frame) {
      if (movie != nullptr) lastStop[*movie] = std::max(lastStop[*movie], frame);
    };
    for (const SegmentEntry& s : segments) stop(s.movie, s.lastFrame);
    for (const AttractEntry& r : attract_tab)
      if (r.kind == ATTRACT_MOVIE) stop(r.source.movie, r.stop);
    for (const DoorEntry& d : DoorTab) stop(d.movie, d.lastFrame);

    std::set<std::string> seen;
    NMPCallbacks callbacks{OnMovieFrame, nullptr, OnMovieError};
    for (MovieDescriptor* descriptor : MovieTable) {
      const std::string name = *descriptor;
      if (!seen.insert(name).second) continue;
      movieErrors = 0;
      // The open shows frame 0.
      movieFirstFrame = &firstFrames_[name];
      const int started = NMPOpen(OnDataDrive(name).c_str(), &callbacks, 0, 0);
      movieFirstFrame = nullptr;
      if (started == 0 || pNMP == nullptr || movieErrors != 0) {
        Fail(name, "the movie player cannot open it");
        NMPClose();
        continue;
      }
      const int frames = pNMP->header.frameCount;
      NMPClose();
      if (frames <= lastStop[name])
        Fail(name, std::to_string(frames) + " frames, played to frame " + std::to_string(lastStop[name]));
    }
  }

  // ------------------------------------------------------------- pictures

  // A texture-memory picture: base + ".VMC" and base + ".VMP", loaded as
  // CDReadVRAM loads them. The loaders read past what does not fit and say
  // nothing, so each file is also walked: every image block inside one
  // texture page, every palette record registered, both ended by their
  // terminators exactly at the end of the file.
  void Picture(const std::string& base) {
    const std::string image = base + ".VMC", palette = base + ".VMP";
    LoadVMC_bpaged(image.c_str(), bitmap);
    if (NoneMissing()) Walk(image);
    LoadClutsReloc(ClutIDTable, ClutPointerTable, palette.c_str(), 0, 0);
    if (NoneMissing()) {
      std::string bytes;
      if (!HostBytes(palette, &bytes) || !PaletteFits(bytes)) Fail(palette, "records not registered or no terminator");
    }
  }

  // An image file the loader has read: walked as above.
  void Walk(const std::string& image) {
    std::string bytes;
    if (!HostBytes(image, &bytes) || !ImageFits(bytes)) Fail(image, "blocks outside their page or no terminator");
  }

  static bool ImageFits(const std::string& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    size_t at = 0;
    while (at + 8 <= s.size()) {
      const int x = int16_t(Le16(p + at)), y = int16_t(Le16(p + at + 2));
      const int w = int16_t(Le16(p + at + 4)), h = int16_t(Le16(p + at + 6));
      at += 8;
      if (h == 0) return at == s.size();
      if (x < 0 || y < 0 || w <= 0 || h < 0 || x % 128 + w > 128 || y % 256 + h > 256 || y + h > kVramRows ||
          x >= kVramWordColumns)
        return false;
      at += size_t(w) * size_t(h) * 2;
    }
    return false;
  }

  static bool PaletteFits(const std::string& s) {
    const auto* p = reinterpret_cast<const uint8_t*>(s.data());
    size_t at = 0;
    while (at + sizeof(Clut) <= s.size()) {
      const int count = int16_t(Le16(p + at)), id = int16_t(Le16(p + at + 2));
      at += sizeof(Clut);
      if (count == 0) return at == s.size();
      const Clut* registered = ClutLookup(id);
      if (count < 0 || registered == nullptr || registered->count != count) return false;
      at += size_t(count) * 2;
    }
    return false;
  }

  // A full-screen picture: exactly 320 x 240 pixels, loaded by
  // LoadFirstFrame into picture 1 (which a missing file leaves as it was).
  // The first-frame picture of a movie (`movie` not null) is the picture
  // the movie then starts with, so the door closes onto what plays next.
  void FullScreen(const std::string& name, MovieDescriptor* movie = nullptr) {
    constexpr FramePixel kUntouched = 0x7C1F;
    FramePixel* picture = BackgroundImage + kBackgroundPixels;
    std::fill(picture, picture + kBackgroundPixels, kUntouched);
    std::vector<char> path(name.begin(), name.end());
    path.push_back('\0');
    LoadFirstFrame(path.data());
    std::string bytes;
    if (std::all_of(picture, picture + kBackgroundPixels, [](FramePixel px) { return px == kUntouched; }))
      Fail(name, "missing");
    else if (!HostBytes(name, &bytes) || bytes.size() != kFrameBytes)
      Fail(name, std::to_string(bytes.size()) + " bytes, not one 320 x 240 picture");
    else if (movie != nullptr) {
      const std::vector<FramePixel>& first = firstFrames_[*movie];
      if (first.size() != size_t(kBackgroundPixels) || !std::equal(first.begin(), first.end(), picture))
        Fail(name, std::string("not the first frame of ") + *movie);
    }
  }

  void AttractRows() {
    // The advisory row takes its pictures from the language, once, at the
    // start: every language's rows, as InitAttract makes them.
    const std::vector<AttractEntry> asBuilt(std::begin(attract_tab), std::end(attract_tab));
    std::set<std::string> seen;
    for (int language : kLanguages) {
      std::copy(asBuilt.begin(), asBuilt.end(), attract_tab);
      GameOptions.language = language;
      InitAttract();
      for (int i = kAttractFirstRow; i < kAttractRows; ++i) {
        const AttractEntry& r = attract_tab[i];
        if (r.kind == ATTRACT_PICTURE && r.source.picture != nullptr && seen.insert(r.source.picture).second)
          Picture(r.source.picture);
        // The loader writes the drive letter into the row's string: checked
        // from a copy of it.
        if (r.firstFrame != nullptr && seen.insert(r.firstFrame).second) {
          std::string name = r.firstFrame;
          name[0] = 'E';
          MovieDescriptor* movie = r.kind == ATTRACT_MOVIE ? r.source.movie
                                   : r.kind == ATTRACT_DEMO && r.param >= 0 && r.param < kSegmentCount
                                       ? segments[r.param].movie
                                       : nullptr;
          FullScreen(name, r.startFrame == 0 ? movie : nullptr);
        }
      }
    }
    std::copy(asBuilt.begin(), asBuilt.end(), attract_tab);
    GameOptions.language = 0;
  }

  void ScorePages() {
    for (const char* page : {kHS1Picture, kHS2Picture, kTournPicture, kHSEntryPicture}) Picture(page);
  }

  // ---------------------------------------------------------------- banks

  // Frames `count` of a loaded table: each there, its box the size its
  // descriptor gives, every tile's CLUT registered.
  template <typename Def>
  void Frames(const std::string& bank, const NxNFrame* const* frames, int count, const Def* defs) {
    for (int i = 0; i < count; ++i) {
      const NxNFrame* f = frames[i];
      if (f == nullptr) {
        Fail(bank, "refused (frame " + std::to_string(i) + " missing)");
        return;
      }
      if (defs != nullptr && (f->x1 - f->x0 != defs[i].width || f->y1 - f->y0 != defs[i].height)) {
        Fail(bank, "frame " + std::to_string(i) + " is not the size its descriptor gives");
        return;
      }
      for (int t = 0; t < f->count; ++t) {
        if (ClutLookup(f->tile[t].clut) == nullptr) {
          Fail(bank, "frame " + std::to_string(i) + " draws through a CLUT its palettes lack");
          return;
        }
      }
    }
  }

  void Banks() {
    // The main bank is named by its globals; the other two by their
    // bundles, as the loaders hold them.
    LoadGFX();
    if (NoneMissing()) {
      Walk(std::string(VMCFiles) + ".VMC");
      Frames<FrameDef>(RBHFiles, gfx_frames, kGfxFrames, gfx_frame_def.data());
    }
    const std::string room = "E:\\QUELFIRE\\ART\\GFX\\ROOM", credits = "E:\\QUELFIRE\\ART\\GFX\\CRED";
    LoadRoomGFX();
    if (NoneMissing()) {
      Walk(room + ".VMC");
      Frames<FrameDef>(room + ".RBH", RoomFrames, kRoomFrames, nullptr);
    }
    LoadCreditGFX();
    if (NoneMissing()) {
      Walk(credits + ".VMC");
      Frames<FrameDef>(credits + ".RBH", CreditFrames, kCreditFrames, nullptr);
    }
    UnloadCreditGFX();
  }

  void Rooms() {
    for (const RoomEntry& room : RoomTab) {
      const std::string folder = kRoomArtFolder;
      if (room.background != nullptr) {
        Picture(folder + room.background);
        FullScreen(folder + room.background + ".FRM");
      }
      if (room.firstFrame != nullptr) {
        const SegmentEntry* row = room.segment >= 0 ? &segments[room.segment] : nullptr;
        FullScreen(folder + room.firstFrame, row != nullptr && row->firstFrame == 0 ? row->movie : nullptr);
      }
      // The room's part of the ROOM bank, by the room's descriptors.
      if (room.frames != nullptr && room.frameDefs != nullptr && rbhRoom != nullptr)
        Frames<FrameDef>(std::string("E:\\QUELFIRE\\ART\\GFX\\ROOM.RBH (") + room.name + ")", *room.frames,
                         room.frameCount, room.frameDefs);
    }
    UnloadRoomGFX();
  }

  void MenuArt() {
    std::set<int> seen;
    for (int language : kLanguages) {
      const int art = MenuArtLanguage(language);
      if (!seen.insert(art).second) continue;
      GameOptions.language = language;
      const std::string folder = "E:\\QUELFIRE\\ART\\GFX\\";
      LoadTitleGFX();
      if (NoneMissing()) Walk(folder + menulayout::kTitleArt[art] + ".VMC");
      if (NoneMissing())
        Frames<MenuFrameDef>(folder + menulayout::kTitleArt[art] + ".RBH", TitleFrames, menulayout::kTitlePictures,
                             title_frame_def);
      UnloadTitleGFX();
      LoadOptionsGFX();
      if (NoneMissing()) Walk(folder + menulayout::kOptionsArt[art] + ".VMC");
      if (NoneMissing())
        Frames<MenuFrameDef>(folder + menulayout::kOptionsArt[art] + ".RBH", OptionsFrames,
                             menulayout::kOptionsPictures, options_frame_def);
      UnloadOptionsGFX();
    }
    GameOptions.language = 0;
  }

  // ------------------------------------------------------ sound and tables

  void SoundBank() {
    const int count = SendIMessage(_SOUND_SoundTask, SOUND_LOAD_BANK, reinterpret_cast<intptr_t>(kSoundBankPath), 0);
    if (!NoneMissing()) return;
    const auto* data = static_cast<const SoundTaskData*>(ITaskData(_SOUND_SoundTask));
    if (count < kSoundCodeCount) {
      Fail(kSoundBankPath,
           "refused, or " + std::to_string(count) + " entries for " + std::to_string(kSoundCodeCount) + " sound codes");
      return;
    }
    for (int code = 0; code < kSoundCodeCount; ++code) {
      if (data->table[code].buffer == nullptr) {
        Fail(kSoundBankPath, "the sound of code " + std::to_string(code) + " is not loaded");
        return;
      }
    }
    SendIMessage(_SOUND_SoundTask, SOUND_FREE_BANK, 0, 0);
  }

  void FrameToShoot() {
    char why[256];
    if (LoadFTS(why, sizeof why) != 1) {
      (void)Missing();
      Fail(kFtsFileName, why);
    }
  }

  std::vector<Failure> failures_;
  // Each movie's first frame as shown, by its descriptor's path.
  std::map<std::string, std::vector<FramePixel>> firstFrames_;
};

class DiscFiles : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    platform_ = std::make_unique<test::HeadlessPlatform>();
    ASSERT_TRUE(platform_->started());
    InitClutData(&ClutIDTable, &ClutPointerTable);
    ASSERT_NE(ClutIDTable, nullptr);
    vram_.assign(kVramBytes, 0);
    bitmap = vram_.data();
    output = screen_.data();
    SetDefaultGameOptions(&GameOptions);
    // The sound system, as the first task starts it: the movies' sound and
    // the sound bank need its device.
    SoundFormat format{3, 22050, 8};
    ASSERT_EQ(Sound_StartSoundSystem(&format), 1);
  }
  void TearDown() override {
    if (_SOUND_SoundTask != nullptr) SendIMessage(_SOUND_SoundTask, IMSG_DESTROY, 0, 0);
    // What the checks left loaded lives in this test's heap: the main bank
    // (which the game never unloads) and the others.
    FreeRBHFile(rbhgfx);
    rbhgfx = nullptr;
    std::fill(std::begin(gfx_frames), std::end(gfx_frames), nullptr);
    UnloadRoomGFX();
    UnloadCreditGFX();
    UnloadTitleGFX();
    UnloadOptionsGFX();
    output = nullptr;
    bitmap = nullptr;
    DestroyCluts(ClutIDTable, ClutPointerTable);
    DestroyClutData(ClutIDTable, ClutPointerTable);
    ClutIDTable = nullptr;
    ClutPointerTable = nullptr;
    plat::ResetDriveMap();
    platform_.reset();
    if (!tmp_.empty()) fs::remove_all(tmp_);
    KernelTest::TearDown();
  }

  // A fresh folder for a disc, below /tmp.
  std::string TempFolder() {
    char tmpl[] = "/tmp/quelfire-discfiles-XXXXXX";
    if (mkdtemp(tmpl) == nullptr) return "";
    tmp_ = tmpl;
    return tmp_;
  }

  // The disc at `root` as the first CD-ROM drive, D:, found by the disc
  // layer as the program finds it.
  std::vector<Failure> Check(const std::string& root) {
    plat::SetDriveMap(platform_->folder(), {root});
    CDInit();
    DiscChecker checker;
    return checker.Run();
  }

  std::unique_ptr<test::HeadlessPlatform> platform_;
  std::vector<uint8_t> vram_;
  std::vector<FramePixel> screen_ = std::vector<FramePixel>(size_t(kFrameWidth) * kFrameHeight);
  std::string tmp_;
};

TEST_F(DiscFiles, EveryFileTheProgramAsksForOpensOnAFreshDisc) {
  const std::string dir = TempFolder();
  ASSERT_FALSE(dir.empty());
  ASSERT_EQ(RunTool({dir + "/disc"}), 0);
  const std::vector<Failure> failures = Check(dir + "/disc");
  ASSERT_TRUE(failures.empty()) << "first: " << failures.front().name << " (" << failures.front().why << ")"
                                << "; all:" << Quote(failures);
}

// The check itself: on a copy of the build's disc with one file of each kind
// taken away or damaged, exactly those files are named, whatever else the
// disc may lack.
TEST_F(DiscFiles, NamesEachFileTakenAwayOrDamaged) {
  const std::string dir = TempFolder();
  ASSERT_FALSE(dir.empty());
  const fs::path copy = fs::path(dir) / "disc";
  fs::copy(QUELFIRE_DISC, copy, fs::copy_options::recursive);
  auto names = [](const std::vector<Failure>& failures) {
    std::set<std::string> n;
    for (const Failure& f : failures) n.insert(f.name);
    return n;
  };
  const std::set<std::string> before = names(Check(copy.string()));

  // Taken away: a movie, a palette of a picture, a language's first frame
  // and its menu bundle. Damaged: cut short or broken inside.
  for (const char* gone : {"QUELFIRE/MOVIES/DOOR05.NMM", "QUELFIRE/ART/GFX/KORA.VMP", "QUELFIRE/ART/GFX/F_ADVISE.FRM",
                           "QUELFIRE/ART/GFX/SOPT.RBH"})
    fs::remove(copy / gone);
  auto damage = [&](const char* file, size_t keep, size_t flipAt) {
    const fs::path p = copy / file;
    std::string bytes;
    {
      std::ifstream in(p, std::ios::binary);
      bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    bytes.resize(std::min(keep, bytes.size()));
    if (flipAt < bytes.size()) bytes[flipAt] = char(bytes[flipAt] ^ 0x40);
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
  };
  damage("QUELFIRE/ART/GFX/BG_SUB.FRM", 1000, size_t(-1));
  damage("QUELFIRE/ART/GFX/GFX.RBH", 5000, size_t(-1));
  damage("QUELFIRE/MOVIES/FTS.DAT", 100, size_t(-1));
  damage("QUELFIRE/AUDIO/SFX/QLSFX.RBH", 3000, size_t(-1));
  // An image block moved past its page's edge: its header's column.
  damage("QUELFIRE/ART/GFX/HS2.VMC", size_t(-1), 0);

  std::set<std::string> after = names(Check(copy.string()));
  for (const std::string& n : before) after.erase(n);
  const std::set<std::string> expected = {
      "E:\\QUELFIRE\\MOVIES\\DOOR05.NMM", "E:\\QUELFIRE\\ART\\GFX\\KORA.VMP",    "E:\\QUELFIRE\\ART\\GFX\\F_ADVISE.FRM",
      "E:\\QUELFIRE\\ART\\GFX\\SOPT.RBH", "E:\\QUELFIRE\\ART\\GFX\\BG_SUB.FRM",  "E:\\QUELFIRE\\ART\\GFX\\GFX.RBH",
      "E:\\QUELFIRE\\MOVIES\\FTS.DAT",    "E:\\QUELFIRE\\AUDIO\\SFX\\QLSFX.RBH", "E:\\QUELFIRE\\ART\\GFX\\HS2.VMC",
  };
  EXPECT_EQ(after, expected);
}

}  // namespace
