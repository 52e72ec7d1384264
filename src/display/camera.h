// The dormant 3D camera and debug drawing: a camera task that attaches a
// view transform and per-depth scale tables to a viewport, the magenta
// debug boxes, and the two debug task procedures. The task-type table lists
// the three procedures; nothing in the game creates them.
#pragma once

#include <cstdint>

#include "engine/task.h"
#include "platform/win32.h"

struct Viewport;
struct RID;

// The camera task's private data.
struct CameraData {
  int32_t x, y, z;            // position, 16.16
  int32_t pitch, yaw, roll;   // angles about x, y and z
  RID* rid;                   // the camera's render item
  int32_t spare;
  int32_t focal;
  Viewport* vp;
  int32_t* xscale;            // per-bucket scales, 16.16
  int32_t* yscale;
  int32_t clip[4];            // the viewport's clip bounds, 16.16
  int32_t twiceBuckets;       // 2 x bucket count, 16.16
  int32_t buckets;            // bucket count, 16.16
};

// Camera task messages besides create and destroy.
enum : int {
  CAMERA_MSG_FOCAL = 0x400,     // p1: the focal value; recomputes the tables
  CAMERA_MSG_CALLBACK = 0x402,  // p1: a render-item callback to use instead
  CAMERA_MSG_AIM = 0x403,       // p1: points at three 16.16 values to look at
};

// Creates the camera task (type 1) of a viewport that has no camera yet.
void klCAMERA_Create3DCamera(Viewport* vp, ITask* parent, int32_t focal);
// Destroys the viewport's camera task.
void klCAMERA_Destroy3DCamera(Viewport* vp);
// Links viewport and camera data both ways; copies the bucket count and
// clip bounds as 16.16.
void SetViewportCamera(Viewport* vp, CameraData* cam);
// Scale per depth: 2.0 for the first min(focal / 2, count) entries, then
// focal / i, in 16.16.
void CalculateCameraCoefficientTable(int32_t* xtab, int32_t* ytab, int count, int32_t focal);
int klCAMERA_DefaultTask(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);
// The camera's render item: the view transform onto the matrix stack.
void KLCAMERA_DefaultCameraRID(Viewport* vp, RID* rid);

// One magenta flat polygon at depth 0 each.
void DrawBox(Viewport* vp, int x0, int y0, int x1, int y1, int unused);
void DrawLine(Viewport* vp, int x0, int y0, int x1, int y1, int unused);
void DrawCross(Viewport* vp, int x, int y);
int TSK_DebugScreen(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);
int TSK_SYSDebugScreen(ITask* task, void* data, int msg, intptr_t p1, intptr_t p2);
