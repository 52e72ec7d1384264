// The menu engine (menu.h): gun readings, time-outs, Escape, hovers and
// shots; and the two dormant tasks of the menu module.
#include "framework/menu.h"

#include "display/viewport.h"
#include "engine/heap.h"
#include "engine/scan.h"
#include "engine/task.h"
#include "engine/ticks.h"
#include "framework/aud.h"
#include "framework/gameloop.h"
#include "framework/gametask.h"
#include "framework/gun.h"
#include "framework/movsprite.h"
#include "platform/vkeys.h"

MenuGunReading MenuGun[2];
int bResetTimeOut;

namespace {

constexpr uint32_t kTicksPerSecond = 60;

uint32_t Now() { return RealTimerTickOver.load(std::memory_order_relaxed); }

bool Inside(const MenuItem* item, int32_t x, int32_t y) {
  return item->left < x && x < item->right && item->top < y && y < item->bottom;
}

int TimeOut(MenuTimeOut* t) {
  if (t == nullptr) return 0;
  const uint32_t now = Now();
  if (bResetTimeOut) {
    t->counter = t->initial;
    t->last = now;
  }
  if (now - t->last < kTicksPerSecond) return 0;
  t->last = now;
  const bool expired = t->counter <= 0;
  --t->counter;
  return expired ? 1 : 0;
}

int Select(MenuAction* action, const MenuItem* item) {
  if (item == nullptr || item->Select == nullptr) return 0;
  int fired = 0;
  for (int p = 0; p < 2; ++p) {
    const MenuGunReading& g = MenuGun[p];
    if (!g.trigger || !Inside(item, g.x, g.y)) continue;
    int player = p;
    if (item->Select(&player) != 0) {
      action->result = item->result;
      aud_put(AUD_SELECT_P1 + p);
      fired = 1;
    }
  }
  return fired;
}

void Hover(MenuItem* item) {
  if (item == nullptr) return;
  if (item->MoveOff != nullptr) item->MoveOff(item);
  if (item->MoveOn == nullptr) return;
  for (const MenuGunReading& g : MenuGun)
    if (Inside(item, g.x, g.y)) item->MoveOn(item);
}

}  // namespace

void InitAction(MenuAction* action) {
  if (action == nullptr || action->kind != ACT_TIMEOUT || action->target == nullptr) return;
  auto* t = static_cast<MenuTimeOut*>(action->target);
  t->counter = t->initial;
  t->last = Now();
}

void InitMenu(Menu* menu) {
  if (menu == nullptr || menu->actions == nullptr) return;
  for (MenuAction* a = menu->actions; a->kind != ACT_END; ++a) InitAction(a);
}

int ProcessAction(MenuAction* action) {
  if (action == nullptr) return 0;
  switch (action->kind) {
    case ACT_TIMEOUT:
      return TimeOut(static_cast<MenuTimeOut*>(action->target));
    case ACT_KEY:
      // Keys count only in the first step of a batch: the key snapshot is
      // taken once a frame, and one press must not act in every step (an
      // Escape that cancels a key binding would also leave the screen).
      return bInputValid && KeyPressed(VK_ESCAPE) ? 1 : 0;
    case ACT_SELECT:
      return Select(action, static_cast<const MenuItem*>(action->target));
    case ACT_HOVER:
      Hover(static_cast<MenuItem*>(action->target));
      return 0;
    default:
      return 0;
  }
}

int ProcessMenu(Menu* menu) {
  if (menu == nullptr || menu->actions == nullptr) return 0;
  ReadGuns();
  bResetTimeOut = 0;
  for (int p = 0; p < 2; ++p) {
    const GunData& d = gun_data[p];
    MenuGunReading& m = MenuGun[p];
    if (d.trigger != m.trigger || d.x != m.x || d.y != m.y) bResetTimeOut = 1;
    m = {d.trigger, d.x, d.y};
  }
  for (MenuAction* a = menu->actions; a->kind != ACT_END; ++a) {
    if (ProcessAction(a)) {
      menu->result = a->result;
      return 1;
    }
  }
  return 0;
}

// ------------------------------------------------------------ dormant tasks

void RID_TitleRID(Viewport*, RID*) {}

// A task whose row of the task-type table gives it too little private data
// for its handles refuses to be created and touches none of it.
template <typename Data>
bool Fits(int type) {
  return ITaskRegistrationBlock[type].size >= int16_t(sizeof(Data));
}

int TSK_MenuTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  if (!Fits<MenuTaskData>(TASK_MENU)) return msg == IMSG_CREATE ? -1 : DefITaskProcedure(task, data, msg, p1, p2);
  auto* d = static_cast<MenuTaskData*>(data);
  if (msg == IMSG_CREATE) {
    d->tick = CreateITick(task, 0);
    d->start = Now();
  } else if (msg == IMSG_TICK) {
    if (Now() - d->start > kMenuTaskTicks) PostIMessage(task, IMSG_DESTROY, 1, 0);
  } else if (msg == IMSG_DESTROY) {
    DeleteITick(d->tick);
    d->tick = nullptr;
  }
  return DefITaskProcedure(task, data, msg, p1, p2);
}

int TSK_TitleTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  if (!Fits<TitleTaskData>(TASK_TITLE)) return msg == IMSG_CREATE ? -1 : DefITaskProcedure(task, data, msg, p1, p2);
  auto* d = static_cast<TitleTaskData*>(data);
  if (msg == IMSG_CREATE) {
    d->tick = CreateITick(task, 0);
    const RECT screen{0, 0, 320, 240};
    d->viewport = CreateViewport(0, &screen, 10, 1, 0);
    if (d->viewport != nullptr) {
      SetViewportOrigin(d->viewport, 0, 0);
      SetViewportBackColour(d->viewport, VPColour{0, 0, 0}, VIEWPORT_FILL_BACKCOLOUR);
      d->rid = CreateRID(d->viewport, 0, RID_TitleRID, reinterpret_cast<intptr_t>(data));
    }
    d->start = Now();
  } else if (msg == IMSG_TICK) {
    if (ButtonPressed()) {
      PostIMessage(task, IMSG_DESTROY, KeyPressed(VK_ESCAPE) ? 0 : 1, 0);
    } else if (Now() - d->start > kMenuTaskTicks) {
      PostIMessage(task, IMSG_DESTROY, 1, 0);
    }
  } else if (msg == IMSG_DESTROY) {
    // Its records go with it: its black viewport would otherwise cover the
    // game's for good.
    if (d->rid != nullptr) DeleteRID(d->rid);
    if (d->viewport != nullptr) DeleteViewport(d->viewport);
    DeleteITick(d->tick);
    d->rid = nullptr;
    d->viewport = nullptr;
    d->tick = nullptr;
  }
  return DefITaskProcedure(task, data, msg, p1, p2);
}
