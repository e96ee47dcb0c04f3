#pragma once
// The renderer's one way of making a texture: linear filtering, clamped at the edges, storage of a given
// size and format with no texels yet (the atlas's glyph rows and the world's snapshot). Include after the
// GL header and GlCalls.h, so its calls are counted.

namespace platform::sdl {

/// A new texture of `width` x `height` texels of `internalFormat` (`format` and bytes), bound to
/// GL_TEXTURE_2D on return.
inline GLuint makeLinearTexture(GLenum internalFormat, GLenum format, int width, int height) {
  GLuint texture = 0;
  glGenTextures(1, &texture);
  glBindTexture(GL_TEXTURE_2D, texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, width, height, 0, format, GL_UNSIGNED_BYTE, nullptr);
  return texture;
}

}  // namespace platform::sdl
