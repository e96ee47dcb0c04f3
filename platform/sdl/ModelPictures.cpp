// UI pictures drawn from models (ModelPicture): the meshes under the picture's object, seen along its view
// angles with an orthographic projection fitted to the image's rect, lit like the world, tinted by the
// image's colour and cut by its fill. Laid out with the frame (their instances go with the frame's), drawn
// between the UI's quads, in the image's turn.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelPicture.h"
#include "platform/sdl/GlCalls.h"
#include "platform/sdl/GlesRenderer.h"
#include "platform/sdl/Pictures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"

namespace platform::sdl {

bool GlesRenderer::layOutModelPicture(SceneObject& obj, const Image& img, const Rect& r) {
  if (img.picture.name.empty()) return false;
  const ModelPicture* pic = findModelPicture(obj.engine(), img.picture.name);
  if (!pic) return false;
  const bool gray = lookOfPicture(img.picture.name).gray;

  pictureRenderers_.clear();
  pic->object().getComponentsInChildren(pictureRenderers_);
  // The eye's rotation; the model is seen in the picture object's own space.
  const Mat4 view =
      glm::mat4_cast(glm::inverse(quatFromEuler(pic->viewAngles))) * pic->object().worldToLocal();
  Vec3 lo(1e30f), hi(-1e30f);
  for (MeshRenderer* mr : pictureRenderers_) {
    if (!mr->enabled()) continue;
    const GpuMesh& mesh = *slotFor(*mr).mesh;
    const Mat4 m = view * mr->object().localToWorld();
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner((c & 1) ? mesh.bounds.max.x : mesh.bounds.min.x,
                        (c & 2) ? mesh.bounds.max.y : mesh.bounds.min.y,
                        (c & 4) ? mesh.bounds.max.z : mesh.bounds.min.z);
      const Vec3 p = Vec3(m * Vec4(corner, 1.f));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
  }
  if (!(lo.x < hi.x) || r.width < 1.f || r.height < 1.f) return true;  // nothing to draw: an empty picture

  // Fit the model's box into the rect (its tighter side `fill` full), centred, depth over -0.9..0.9.
  const Vec3 centre = (lo + hi) * 0.5f, half = glm::max((hi - lo) * 0.5f, Vec3(1e-4f));
  const float aspect = r.width / r.height;
  const float k = std::clamp(pic->fill, 0.05f, 1.f) / std::max(half.x / aspect, half.y);
  const Mat4 fit =
      glm::scale(Mat4(1.f), Vec3(k / aspect, k, 0.9f / half.z)) * glm::translate(Mat4(1.f), -centre);

  // The rect, cut by the fill (from the bottom, from the left).
  float sw = r.width, sh = r.height;
  const float fill = img.fillAmount();
  if (img.fillMethod == FillMethod::Vertical)
    sh *= fill;
  else if (img.fillMethod == FillMethod::Horizontal)
    sw *= fill;
  if (sw < 0.5f || sh < 0.5f) return true;

  PictureDraw d{};
  d.vertex = uiVerts_.size();
  d.viewProj = fit * view;
  d.eye =
      Vec3(pic->object().localToWorld() * Vec4(quatFromEuler(pic->viewAngles) * Vec3(0.f, 0.f, -10.f), 1.f));
  d.tint = img.color;
  d.gray = gray;
  d.faded = img.color.a < 0.998f;
  d.scissor[0] = static_cast<int>(std::floor(r.x));
  d.scissor[1] = static_cast<int>(std::floor(r.y));
  d.scissor[2] = static_cast<int>(std::ceil(sw));
  d.scissor[3] = static_cast<int>(std::ceil(sh));
  d.viewport[0] = static_cast<int>(std::lround(r.x));
  d.viewport[1] = static_cast<int>(std::lround(r.y));
  d.viewport[2] = static_cast<int>(std::lround(r.width));
  d.viewport[3] = static_cast<int>(std::lround(r.height));
  // The model's meshes in their order, neighbours of one shape and program sharing a draw.
  pictureDrawables_.clear();
  for (MeshRenderer* mr : pictureRenderers_) {
    if (!mr->enabled()) continue;
    RendererSlot& slot = slotFor(*mr);
    const Mat4 model = mr->object().localToWorld();
    const Material& m = mr->renderMaterial();
    const int pattern = m.mainTexture == "checker" ? 1 : m.mainTexture == "stripes" ? 2 : 0;
    pictureDrawables_.push_back({mr, &slot, model, 0.f, glm::determinant(glm::mat3(model)) < 0.f,
                                 meshProgramOf(meshShaderOf(m.shader()), pattern)});
  }
  d.batchBegin = batches_.size();
  addBatches(pictureDrawables_, d.viewProj,
             static_cast<uint8_t>(16 + std::min<std::size_t>(pictures_.size(), 200)), d.faded);
  d.batchEnd = batches_.size();
  pictures_.push_back(d);
  return true;
}

void GlesRenderer::drawModelPicture(const PictureDraw& p, int width, int height) {
  (void)width, (void)height;
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewportX_ + p.scissor[0], viewportY_ + p.scissor[1], p.scissor[2], p.scissor[3]);
  glViewport(viewportX_ + p.viewport[0], viewportY_ + p.viewport[1], p.viewport[2], p.viewport[3]);
  viewportMoved_ = true;
  setDepthMask(true);
  glClear(GL_DEPTH_BUFFER_BIT);
  // Highlights and rims as the world's camera sees them, the look the pictures were made with (before the
  // frame was laid out ahead of drawing, the eye below was computed but the world camera's stayed bound);
  // while a panel hides the world, its camera's place when it stopped.
  const Vec3 eye = !passes_.empty() ? passes_.back().camPos : haveLastEye_ ? lastEye_ : p.eye;
  setCapability(GL_DEPTH_TEST, gl_.depthTest, true);
  setCapability(GL_CULL_FACE, gl_.cull, true);
  if (p.faded)
    blendOn();
  else
    blendOff();
  const SceneDim dim = countMode_ != CountMode::Off ? countingDim() : SceneDim{};
  drawBatches(p.batchBegin, p.batchEnd, p.viewProj, eye, p.tint, p.gray, dim);

  // Back to the frame's scissor.
  if (letterboxed_)
    glScissor(viewportX_, viewportY_, uiWidth_, uiHeight_);
  else
    glDisable(GL_SCISSOR_TEST);
}

}  // namespace platform::sdl
