// UI pictures drawn from models (ModelPicture): the meshes under the picture's object, seen along its view
// angles with an orthographic projection fitted to the image's rect, lit like the world, tinted by the
// image's colour and cut by its fill. Drawn between the UI's quads, in the image's turn.
#include <GLES3/gl3.h>

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ModelPicture.h"
#include "platform/sdl/GlesRenderer.h"
#include "platform/sdl/Pictures.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"

namespace platform::sdl {

bool GlesRenderer::drawModelPicture(SceneObject& obj, const Image& img, const Rect& r) {
  if (img.picture.name.empty()) return false;
  const ModelPicture* pic = findModelPicture(obj.engine(), img.picture.name);
  if (!pic) return false;
  const bool gray = lookOfPicture(img.picture.name).gray;

  pictureRenderers_.clear();
  pic->object().getComponentsInChildren(pictureRenderers_);
  // The eye's rotation; the model is seen in the picture object's own space.
  const Mat4 view = glm::mat4_cast(glm::inverse(quatFromEuler(pic->viewAngles))) * pic->object().worldToLocal();
  Vec3 lo(1e30f), hi(-1e30f);
  for (MeshRenderer* mr : pictureRenderers_) {
    if (!mr->enabled()) continue;
    const GpuMesh& mesh = *slotFor(*mr).mesh;
    const Mat4 m = view * mr->object().localToWorld();
    for (int c = 0; c < 8; ++c) {
      const Vec3 corner((c & 1) ? mesh.hi.x : mesh.lo.x, (c & 2) ? mesh.hi.y : mesh.lo.y,
                        (c & 4) ? mesh.hi.z : mesh.lo.z);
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
  const Mat4 fit = glm::scale(Mat4(1.f), Vec3(k / aspect, k, 0.9f / half.z)) * glm::translate(Mat4(1.f), -centre);
  const Mat4 viewProj = fit * view;

  // The rect, cut by the fill (from the bottom, from the left), and by the letterbox.
  float sx = r.x, sy = r.y, sw = r.width, sh = r.height;
  const float fill = img.fillAmount();
  if (img.fillMethod == FillMethod::Vertical) sh *= fill;
  else if (img.fillMethod == FillMethod::Horizontal) sw *= fill;
  if (sw < 0.5f || sh < 0.5f) return true;
  glEnable(GL_SCISSOR_TEST);
  glScissor(viewportX_ + static_cast<int>(std::floor(sx)), viewportY_ + static_cast<int>(std::floor(sy)),
            static_cast<int>(std::ceil(sw)), static_cast<int>(std::ceil(sh)));
  glViewport(viewportX_ + static_cast<int>(std::lround(r.x)), viewportY_ + static_cast<int>(std::lround(r.y)),
             static_cast<int>(std::lround(r.width)), static_cast<int>(std::lround(r.height)));
  glDepthMask(GL_TRUE);
  glClear(GL_DEPTH_BUFFER_BIT);

  glUseProgram(meshProgram_);
  glUniform4f(mu_.picture, img.color.r, img.color.g, img.color.b, img.color.a);
  glUniform1f(mu_.pictureGray, gray ? 1.f : 0.f);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  const bool faded = img.color.a < 0.998f;
  if (faded) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  const Vec3 eye = Vec3(pic->object().localToWorld() * Vec4(quatFromEuler(pic->viewAngles) * Vec3(0.f, 0.f, -10.f), 1.f));
  for (MeshRenderer* mr : pictureRenderers_)
    if (mr->enabled()) drawMesh(*mr, slotFor(*mr), viewProj, eye);
  glFrontFace(GL_CW);
  glUniform4f(mu_.picture, 1.f, 1.f, 1.f, 1.f);
  glUniform1f(mu_.pictureGray, 0.f);

  // Back to the UI's state.
  if (letterboxed_) glScissor(viewportX_, viewportY_, uiWidth_, uiHeight_);
  else glDisable(GL_SCISSOR_TEST);
  uiBegin(uiWidth_, uiHeight_);
  return true;
}

}  // namespace platform::sdl
