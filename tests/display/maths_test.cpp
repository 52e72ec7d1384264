// The fixed-point maths (tables, arctangent, square root, rotations, the
// matrix stack), the camera's scale tables and task, and the debug boxes.
#include "display/maths.h"

#include <gtest/gtest.h>

#include "display/camera.h"
#include "display/display.h"
#include "display/frame.h"
#include "display/viewport.h"
#include "engine/kernel_fixture.h"

namespace {

constexpr int32_t F = 65536;

TEST(Maths, TablesHoldTheRoundedValues) {
  EXPECT_EQ(sincos_tab[0].sin, 0);
  EXPECT_EQ(sincos_tab[0].cos, F);
  EXPECT_EQ(sincos_tab[1024].sin, F);
  EXPECT_EQ(sincos_tab[1024].cos, 0);
  EXPECT_EQ(sincos_tab[2048].sin, 0);
  EXPECT_EQ(sincos_tab[2048].cos, -F);
  // sin 45 degrees x 65536 = 46340.95.
  EXPECT_EQ(sincos_tab[341].sin, 32739);  // sin(29.97 degrees) = 0.49956
  EXPECT_EQ(sincos_tab[512].sin, 46341);
  EXPECT_EQ(sincos_tab[512].cos, 46341);
  EXPECT_EQ(arctantab[0], 0);
  EXPECT_EQ(arctantab[1024], 512);
  EXPECT_EQ(arctantab[512], 302);  // atan(0.5) = 0.46365 rad = 302.24
}

TEST(Maths, ArctanCoversEveryQuadrant) {
  struct Case {
    int y, x, angle;
  };
  const Case cases[] = {
      {0, 5, 0},       {5, 0, 1024},   {5, -5, 1536}, {-5, -5, -1536}, {0, -5, 2048},
      {-5, 0, -1024},  {5, 5, 512},    {-5, 5, -512}, {0, 0, 1024},
      // |y| > |x|: 1024 - arctantab[(1 x 1024 + 1) / 2 = 512] = 722.
      {2, 1, 722},     {2, -1, 1326},
  };
  for (const Case& c : cases) EXPECT_EQ(ARCTAN(int16_t(c.y), int16_t(c.x)), c.angle) << c.y << "," << c.x;
}

TEST(Maths, SquareRootIsTheLargestRootNotAboveN) {
  const std::pair<uint32_t, uint32_t> cases[] = {
      {0, 0}, {1, 1}, {3, 1}, {4, 2}, {99, 9}, {100, 10}, {65535u * 65535u, 65535}, {0xFFFFFFFFu, 65535}};
  for (auto [n, r] : cases) EXPECT_EQ(SQRT(n), r) << n;
}

TEST(Maths, RotationsAndTheStack) {
  INIT_MATRIX();
  EXPECT_EQ(_MATRIX_STACK_PTR, &_MATRIX_STACK[1]);
  CX_ROT(1024);
  int32_t v[3] = {0, F, 0};
  CVEC_MUL(_MATRIX_STACK_PTR, v);
  EXPECT_EQ(v[0], 0);
  EXPECT_EQ(v[1], 0);
  EXPECT_EQ(v[2], F);
  // A quarter turn about z: x goes to y. Angles are taken modulo 4096.
  INIT_MATRIX();
  CZ_ROT(1024 + 4096);
  int32_t w[3] = {F, 0, 0};
  VEC_MUL(_MATRIX_STACK_PTR, w);
  EXPECT_EQ(w[0], 0);
  EXPECT_EQ(w[1], F);
  // About y: z goes to x.
  INIT_MATRIX();
  CY_ROT(1024);
  int32_t z[3] = {0, 0, F};
  CVEC_MUL(_MATRIX_STACK_PTR, z);
  EXPECT_EQ(z[0], F);
  EXPECT_EQ(z[2], 0);

  // Translation goes through the rotation: after the quarter turn about z,
  // moving by x moves the translation along y.
  INIT_MATRIX();
  CTRANSLATEABS(F, 2 * F, 3 * F);
  CZ_ROT(1024);
  CTRANSLATE(5 * F, 0, 0);
  EXPECT_EQ(_MATRIX_STACK_PTR->t[0], F);
  EXPECT_EQ(_MATRIX_STACK_PTR->t[1], 7 * F);
  EXPECT_EQ(_MATRIX_STACK_PTR->t[2], 3 * F);

  // Pushing copies the top; at the last slot it stops there.
  CPUSH_MATRIX();
  EXPECT_EQ(_MATRIX_STACK_PTR, &_MATRIX_STACK[2]);
  EXPECT_EQ(_MATRIX_STACK_PTR->t[1], 7 * F);
  for (int i = 0; i < 100; ++i) CPUSH_MATRIX();
  EXPECT_EQ(_MATRIX_STACK_PTR, &_MATRIX_STACK[kMatrixStackSlots - 1]);
}

TEST(Maths, MultiplyAndScale) {
  Matrix a = _UNITMATRIX, b = _UNITMATRIX;
  a.m[0][1] = 2 * F;  // shear
  b.m[0][0] = 3 * F;
  CMUL_MATRIX(&a, &b);  // b = b x a
  EXPECT_EQ(b.m[0][0], 3 * F);
  EXPECT_EQ(b.m[0][1], 6 * F);
  EXPECT_EQ(b.m[1][1], F);
  const int32_t s[3] = {2 * F, F / 2, F};
  CSCALE_MATRIX(&b, s);
  EXPECT_EQ(b.m[0][0], 6 * F);
  EXPECT_EQ(b.m[0][1], 3 * F);
  EXPECT_EQ(b.m[1][1], F / 2);
  EXPECT_EQ(b.m[2][2], F);
}

TEST(Maths, NormalClipIsTrueForBackFacingAndDegenerateTriangles) {
  const Point2 a{0, 0}, b{10, 0}, c{0, 10};
  // (0 - 0)(0 - 10) - (0 - 10)(10 - 0) = 100: front-facing.
  EXPECT_FALSE(NormalClip(&a, &b, &c));
  EXPECT_TRUE(NormalClip(&c, &b, &a));
  EXPECT_TRUE(NormalClip(&a, &a, &c));
}

TEST(Camera, CoefficientTablesHoldTwoNearTheCameraThenFocalOverDepth) {
  nGameScrnWid = 320;
  nGameScrnHgt = 240;
  int32_t x[8], y[8];
  CalculateCameraCoefficientTable(x, y, 8, 6);  // n = 3
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(x[i], 2 * F) << i;
    EXPECT_EQ(y[i], 2 * F) << i;
  }
  // 10 x 6 x 65536 / (10 x 4) and 7 x 6 x 65536 / (7 x 4).
  EXPECT_EQ(x[4], 98304);
  EXPECT_EQ(y[4], 98304);
  EXPECT_EQ(x[7], 56173);  // 3932160 / 70 = 56173.7
  EXPECT_EQ(y[7], 56173);
  // A focal value of 0 or 1 would divide by zero at depth 0; a large one
  // would overflow 32 bits.
  CalculateCameraCoefficientTable(x, y, 8, 1);
  EXPECT_EQ(x[0], 2 * F);
  EXPECT_EQ(x[1], 65536);
  CalculateCameraCoefficientTable(x, y, 8, 10000);  // n = 8
  EXPECT_EQ(x[7], 2 * F);
  int32_t far[6000], fary[6000];
  CalculateCameraCoefficientTable(far, fary, 6000, 7000);  // n = 3500
  EXPECT_EQ(far[5000], 91750);  // 7000 x 65536 / 5000 = 91750.4, not 32-bit wrapped
  CalculateCameraCoefficientTable(x, y, 8, 0);
  EXPECT_EQ(x[0], 2 * F);
  EXPECT_EQ(x[1], 0);
}

class CameraTask : public KernelTest {
 protected:
  void SetUp() override {
    KernelTest::SetUp();
    nGameScrnWid = 320;
    nGameScrnHgt = 240;
    const RECT r{0, 0, 320, 240};
    vp_ = CreateViewport(3, &r, 16, 0, 0);
    ASSERT_NE(vp_, nullptr);
  }
  Viewport* vp_ = nullptr;
};

TEST_F(CameraTask, CreatesItsTablesAndRenderItemAndGoesAgain) {
  klCAMERA_Create3DCamera(vp_, nullptr, 8);
  ASSERT_NE(vp_->cameraTask, nullptr);
  auto* cam = static_cast<CameraData*>(vp_->cameraData);
  ASSERT_NE(cam, nullptr);
  EXPECT_EQ(cam, ITaskData(static_cast<ITask*>(vp_->cameraTask)));
  EXPECT_EQ(cam->vp, vp_);
  EXPECT_EQ(cam->buckets, 16 * F);
  EXPECT_EQ(cam->twiceBuckets, 32 * F);
  EXPECT_EQ(cam->focal, 8);
  ASSERT_NE(cam->xscale, nullptr);
  EXPECT_EQ(cam->yscale, cam->xscale + 16);
  EXPECT_EQ(cam->xscale[3], 2 * F);
  EXPECT_EQ(cam->xscale[8], F);
  ASSERT_NE(cam->rid, nullptr);
  EXPECT_EQ(cam->rid->callback, KLCAMERA_DefaultCameraRID);
  // A second camera for the same viewport is not made.
  void* task = vp_->cameraTask;
  klCAMERA_Create3DCamera(vp_, nullptr, 8);
  EXPECT_EQ(vp_->cameraTask, task);

  // Aimed at a point 3 along x and 4 along z: yaw = ARCTAN(3, 4), pitch =
  // ARCTAN(dy 0, 5) = 0.
  const int32_t at[3] = {3 * F, 0, 4 * F};
  SendIMessage(vp_->cameraTask, CAMERA_MSG_AIM, reinterpret_cast<intptr_t>(at), 0);
  EXPECT_EQ(cam->yaw, ARCTAN(3, 4));
  EXPECT_EQ(cam->pitch, 0);

  klCAMERA_Destroy3DCamera(vp_);
  EXPECT_EQ(vp_->cameraTask, nullptr);
  EXPECT_EQ(vp_->cameraData, nullptr);
}

TEST_F(CameraTask, DebugBoxesAreMagentaQuadsAtDepthZero) {
  ASSERT_TRUE(AllocPrimPool(8));
  DrawBox(vp_, 1, 2, 30, 40, 99);
  Prim* p = vp_->ot[0];
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->kind, PRIM_POLYF);
  EXPECT_EQ(p->red, 255);
  EXPECT_EQ(p->green, 0);
  EXPECT_EQ(p->blue, 255);
  EXPECT_EQ(p->polyf.step, -1);
  ASSERT_EQ(p->polyf.count, 4);
  const int16_t expect[4][2] = {{1, 2}, {30, 2}, {30, 40}, {1, 40}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p->polyf.v[i].x, expect[i][0]) << i;
    EXPECT_EQ(p->polyf.v[i].y, expect[i][1]) << i;
  }
  DrawCross(vp_, 7, 9);
  Prim* c = vp_->ot[0];
  ASSERT_NE(c, p);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(c->polyf.v[i].x, 7);
    EXPECT_EQ(c->polyf.v[i].y, 9);
  }
  FreePrimPool();
}

}  // namespace
