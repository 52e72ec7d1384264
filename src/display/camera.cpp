// The dormant camera task, its scale tables and view transform, and the
// debug drawing.
#include "display/camera.h"

#include <algorithm>

#include "display/display.h"
#include "display/frame.h"
#include "display/maths.h"
#include "display/viewport.h"
#include "engine/heap.h"

namespace {
// The lowest int16_t value. Both places that create the camera's render item use it, so swapping
// the callback keeps the item's priority.
constexpr int16_t kCameraRIDPriority = -32768;
}

// Does nothing when a camera is already attached. The viewport and focal value travel as p1 and p2
// of IMSG_CREATE, where klCAMERA_DefaultTask fills in vp->cameraData.
void klCAMERA_Create3DCamera(Viewport* vp, ITask* parent, int32_t focal) {
  if (vp == nullptr || vp->cameraData != nullptr) return;
  vp->cameraTask = CreateITask(TASK_CAMERA, parent, reinterpret_cast<intptr_t>(vp), focal);
}

// Clears only the task pointer; cameraData, which klCAMERA_Create3DCamera tests, is cleared by the
// task's own IMSG_DESTROY case.
void klCAMERA_Destroy3DCamera(Viewport* vp) {
  if (vp == nullptr) return;
  if (vp->cameraTask != nullptr) SendIMessage(vp->cameraTask, IMSG_DESTROY, 0, 0);
  vp->cameraTask = nullptr;
}

void SetViewportCamera(Viewport* vp, CameraData* cam) {
  if (vp == nullptr || cam == nullptr) return;
  vp->cameraData = cam;
  cam->vp = vp;
  // These are copies, so later changes to the viewport do not reach the camera. Shifting as
  // unsigned keeps negative bounds well defined: -8 becomes 0xFFF80000, which is -8.0.
  cam->buckets = int32_t(uint32_t(vp->buckets) << 16);
  cam->clip[0] = int32_t(uint32_t(vp->clip.left) << 16);
  cam->clip[1] = int32_t(uint32_t(vp->clip.top) << 16);
  cam->clip[2] = int32_t(uint32_t(vp->clip.right) << 16);
  cam->clip[3] = int32_t(uint32_t(vp->clip.bottom) << 16);
}

void CalculateCameraCoefficientTable(int32_t* xtab, int32_t* ytab, int count, int32_t focal) {
  if (xtab == nullptr || ytab == nullptr || count <= 0) return;
  const uint64_t wid = uint32_t(nGameScrnWid / 32), hgt = uint32_t(nGameScrnHgt / 32);
  // The two branches meet at focal / 2. With a width of 320, wid is 10; for focal 512 the entries
  // below 256 hold 0x20000 (2.0), entry 256 computes to 2.0 as well, and entry 512 is 1.0.
  const int n = std::min(focal / 2, count);
  for (int i = 0; i < count; ++i) {
    // Near the camera (and at depth 0, which would divide by zero) the
    // scale stays at 2.0. The products are 64-bit: large focal values
    // overflow 32 bits.
    if (i < n || i == 0) {
      xtab[i] = int32_t((wid * 0x20000) / 10);
      ytab[i] = int32_t((hgt * 0x20000) / 7);
    } else {
      xtab[i] = int32_t(uint32_t((wid * uint32_t(focal) * 0x10000) / (10 * uint64_t(i))));
      ytab[i] = int32_t(uint32_t((hgt * uint32_t(focal) * 0x10000) / (7 * uint64_t(i))));
    }
  }
}

int klCAMERA_DefaultTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  auto* cam = static_cast<CameraData*>(data);
  switch (msg) {
    case IMSG_CREATE: {
      auto* vp = reinterpret_cast<Viewport*>(p1);
      if (vp == nullptr || vp->buckets <= 0) return -1;
      cam->vp = vp;
      cam->rid = CreateRID(vp, kCameraRIDPriority, KLCAMERA_DefaultCameraRID, reinterpret_cast<intptr_t>(task));
      SetViewportCamera(vp, cam);
      cam->focal = int32_t(p2);
      cam->twiceBuckets = int32_t(uint32_t(vp->buckets) * 2 << 16);
      // Both tables in one block, x then y.
      auto* tables = static_cast<int32_t*>(MallocAttrib(uint32_t(vp->buckets) * 2 * sizeof(int32_t), MEMF_ZERO));
      if (tables == nullptr) return -1;
      // One allocation backs both tables, so xscale is the pointer to free and yscale must never
      // be freed by itself.
      cam->xscale = tables;
      cam->yscale = tables + vp->buckets;
      // Sent only after both table pointers are set, because the table calculation returns without
      // writing when either is null.
      SendIMessage(task, CAMERA_MSG_FOCAL, cam->focal, 0);
      return 0;
    }
    case CAMERA_MSG_FOCAL:
      cam->focal = int32_t(p1);
      // The tables keep the size they got at creation, so the viewport's bucket count must not
      // grow while the camera exists.
      if (cam->vp != nullptr) CalculateCameraCoefficientTable(cam->xscale, cam->yscale, cam->vp->buckets, cam->focal);
      return 0;
    case CAMERA_MSG_CALLBACK:
      if (cam->vp == nullptr) return 0;
      DeleteRID(cam->rid);
      // The task is passed as the user value again, so a replacement callback can reach the camera
      // data the way the default one does.
      cam->rid = CreateRID(cam->vp, kCameraRIDPriority, reinterpret_cast<RIDCallback>(p1),
                           reinterpret_cast<intptr_t>(task));
      return 0;
    case CAMERA_MSG_AIM: {
      const auto* at = reinterpret_cast<const int32_t*>(p1);
      if (at == nullptr) return 0;
      // The subtraction is 64-bit to avoid signed overflow, then whole units are kept, rounding
      // down: 5.5 - 2.0 gives 3, and -3.5 gives -4.
      const int32_t dx = int32_t(int64_t(at[0]) - cam->x) >> 16;
      const int32_t dy = int32_t(int64_t(at[1]) - cam->y) >> 16;
      const int32_t dz = int32_t(int64_t(at[2]) - cam->z) >> 16;
      const uint32_t across = uint32_t(dz) * uint32_t(dz) + uint32_t(dx) * uint32_t(dx);
      // Pitch sets the height difference against the distance along the ground: dx 3 and dz 4 give
      // across 25, a distance of 5. Roll is left as it was.
      cam->pitch = ARCTAN(int16_t(dy), int16_t(SQRT(across)));
      cam->yaw = ARCTAN(int16_t(dx), int16_t(dz));
      return 0;
    }
    case IMSG_DESTROY:
      DeleteRID(cam->rid);
      cam->rid = nullptr;
      MemoryFree(nullptr, cam->xscale);
      cam->xscale = cam->yscale = nullptr;
      // The viewport must not keep pointing at data that goes with the task.
      if (cam->vp != nullptr && cam->vp->cameraData == cam) cam->vp->cameraData = nullptr;
      // Runs last, since the steps above still read the camera data.
      return DefITaskProcedure(task, data, msg, p1, p2);
    default:
      return DefITaskProcedure(task, data, msg, p1, p2);
  }
}

// Position and angles are negated because the view moves the world opposite to the camera. The
// order of the rotations matters, and the pushed matrix is still on the stack on return.
void KLCAMERA_DefaultCameraRID(Viewport* vp, RID* rid) {
  (void)vp;
  if (rid == nullptr || rid->user == 0) return;
  const auto* cam = static_cast<const CameraData*>(ITaskData(reinterpret_cast<ITask*>(rid->user)));
  INIT_MATRIX();
  CPUSH_MATRIX();
  CTRANSLATEABS(-cam->x, -cam->y, -cam->z);
  CZ_ROT(-cam->roll);
  CX_ROT(-cam->pitch);
  CY_ROT(-cam->yaw);
}

namespace {
void DebugQuad(Viewport* vp, const PrimVertex (&v)[4]) {
  Prim* p = AllocPrimitiveT(vp, 0);
  p->kind = PRIM_POLYF;
  p->red = 255;
  p->green = 0;
  p->blue = 255;
  p->polyf.step = -1;
  p->polyf.count = 4;
  for (int i = 0; i < 4; ++i) p->polyf.v[i] = v[i];
}
}  // namespace

void DrawBox(Viewport* vp, int x0, int y0, int x1, int y1, int) {
  // Narrowed first because the braced vertices take no implicit int narrowing. The corners run
  // around the edge: 0, 0, 8, 4 gives (0,0), (8,0), (8,4), (0,4).
  const int16_t a = int16_t(x0), b = int16_t(y0), c = int16_t(x1), d = int16_t(y1);
  DebugQuad(vp, {{a, b}, {c, b}, {c, d}, {a, d}});
}

void DrawLine(Viewport* vp, int x0, int y0, int x1, int y1, int unused) { DrawBox(vp, x0, y0, x1, y1, unused); }

void DrawCross(Viewport* vp, int x, int y) {
  const int16_t a = int16_t(x), b = int16_t(y);
  DebugQuad(vp, {{a, b}, {a, b}, {a, b}, {a, b}});
}

// Keeps no state; every message goes on unchanged and the default procedure's result is returned.
int TSK_DebugScreen(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  return DefITaskProcedure(task, data, msg, p1, p2);
}

int TSK_SYSDebugScreen(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2) {
  return DefITaskProcedure(task, data, msg, p1, p2);
}
