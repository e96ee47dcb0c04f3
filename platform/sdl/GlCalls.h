/*
 * Counts GL calls by shadowing GL function names with macros of the same name. A listed call
 * written in a renderer source expands to a comma expression that first bumps one process-wide
 * atomic counter and then makes the real call, whose result becomes the value of the expression.
 * The counter only grows here, so the calls made over a stretch of work, such as a frame, are the
 * difference between two readings. The GL declarations must come before these macros, because a
 * prototype read afterwards would itself be rewritten and would not compile.
 */
#pragma once
// Every GL call the renderer makes is counted where it is issued (RenderStats::glCalls): this header,
// included after the GL header in the renderer's files, turns each GL function it names into the call
// plus one added to a counter. A call made through a name missing here would go uncounted: every GL
// function those files use is listed.
#include <atomic>
#include <cstdint>

namespace platform::sdl {

/// GL calls the renderer has made since the process started (the context is current on one thread at a
/// time, but the warm-up thread and the game's thread take turns).
inline std::atomic<uint64_t> glCallCount{0};
// Inline, like the counter, so all sources that include this header share one definition and one
// total instead of each keeping its own.
inline void countGlCall() {
  // Relaxed order is enough: the addition is atomic, so no increment is lost between threads, and
  // the number is not used here to publish other data. Code that needs to see another thread's
  // writes has to synchronize by other means.
  glCallCount.fetch_add(1, std::memory_order_relaxed);
}

}  // namespace platform::sdl

// clang-format off

#define glActiveTexture(...) (::platform::sdl::countGlCall(), ::glActiveTexture(__VA_ARGS__))
// The inner name is not expanded again, since the preprocessor does not re-expand a macro inside
// its own expansion, so it reaches the real function. The leading :: belongs to the macro: a call
// already written as ::glAttachShader(...) would expand to :: followed by a parenthesis and fail
// to compile.
#define glAttachShader(...) (::platform::sdl::countGlCall(), ::glAttachShader(__VA_ARGS__))
#define glBindBuffer(...) (::platform::sdl::countGlCall(), ::glBindBuffer(__VA_ARGS__))
// Macros match whole names, so the entry for glBindBuffer does not cover this one; each variant
// needs its own line.
#define glBindBufferRange(...) (::platform::sdl::countGlCall(), ::glBindBufferRange(__VA_ARGS__))
#define glBindFramebuffer(...) (::platform::sdl::countGlCall(), ::glBindFramebuffer(__VA_ARGS__))
#define glBindRenderbuffer(...) (::platform::sdl::countGlCall(), ::glBindRenderbuffer(__VA_ARGS__))
#define glBindTexture(...) (::platform::sdl::countGlCall(), ::glBindTexture(__VA_ARGS__))
#define glBindVertexArray(...) (::platform::sdl::countGlCall(), ::glBindVertexArray(__VA_ARGS__))
#define glBlendFunc(...) (::platform::sdl::countGlCall(), ::glBlendFunc(__VA_ARGS__))
#define glBlendFuncSeparate(...) (::platform::sdl::countGlCall(), ::glBlendFuncSeparate(__VA_ARGS__))
#define glBlitFramebuffer(...) (::platform::sdl::countGlCall(), ::glBlitFramebuffer(__VA_ARGS__))
#define glBufferData(...) (::platform::sdl::countGlCall(), ::glBufferData(__VA_ARGS__))
#define glBufferSubData(...) (::platform::sdl::countGlCall(), ::glBufferSubData(__VA_ARGS__))
// The status comes through unchanged, because a comma expression has the value of its right-hand
// side.
#define glCheckFramebufferStatus(...) (::platform::sdl::countGlCall(), ::glCheckFramebufferStatus(__VA_ARGS__))
#define glClear(...) (::platform::sdl::countGlCall(), ::glClear(__VA_ARGS__))
#define glClearColor(...) (::platform::sdl::countGlCall(), ::glClearColor(__VA_ARGS__))
#define glColorMask(...) (::platform::sdl::countGlCall(), ::glColorMask(__VA_ARGS__))
#define glCompileShader(...) (::platform::sdl::countGlCall(), ::glCompileShader(__VA_ARGS__))
#define glCopyTexSubImage2D(...) (::platform::sdl::countGlCall(), ::glCopyTexSubImage2D(__VA_ARGS__))
// Works with an empty argument list too: __VA_ARGS__ is then empty and the call keeps its bare
// parentheses.
#define glCreateProgram(...) (::platform::sdl::countGlCall(), ::glCreateProgram(__VA_ARGS__))
#define glCreateShader(...) (::platform::sdl::countGlCall(), ::glCreateShader(__VA_ARGS__))
#define glCullFace(...) (::platform::sdl::countGlCall(), ::glCullFace(__VA_ARGS__))
#define glDeleteBuffers(...) (::platform::sdl::countGlCall(), ::glDeleteBuffers(__VA_ARGS__))
#define glDeleteFramebuffers(...) (::platform::sdl::countGlCall(), ::glDeleteFramebuffers(__VA_ARGS__))
#define glDeleteProgram(...) (::platform::sdl::countGlCall(), ::glDeleteProgram(__VA_ARGS__))
#define glDeleteRenderbuffers(...) (::platform::sdl::countGlCall(), ::glDeleteRenderbuffers(__VA_ARGS__))
#define glDeleteShader(...) (::platform::sdl::countGlCall(), ::glDeleteShader(__VA_ARGS__))
#define glDeleteTextures(...) (::platform::sdl::countGlCall(), ::glDeleteTextures(__VA_ARGS__))
#define glDeleteVertexArrays(...) (::platform::sdl::countGlCall(), ::glDeleteVertexArrays(__VA_ARGS__))
#define glDepthFunc(...) (::platform::sdl::countGlCall(), ::glDepthFunc(__VA_ARGS__))
#define glDepthMask(...) (::platform::sdl::countGlCall(), ::glDepthMask(__VA_ARGS__))
#define glDisable(...) (::platform::sdl::countGlCall(), ::glDisable(__VA_ARGS__))
#define glDrawArrays(...) (::platform::sdl::countGlCall(), ::glDrawArrays(__VA_ARGS__))
#define glDrawElements(...) (::platform::sdl::countGlCall(), ::glDrawElements(__VA_ARGS__))
// Counts one however many instances are drawn; the total measures calls issued, not the work they
// cause.
#define glDrawElementsInstanced(...) (::platform::sdl::countGlCall(), ::glDrawElementsInstanced(__VA_ARGS__))
// The outer parentheses make the expansion a single expression, so it fits an if without braces or
// either arm of a conditional, and only the arm taken is counted.
#define glEnable(...) (::platform::sdl::countGlCall(), ::glEnable(__VA_ARGS__))
#define glEnableVertexAttribArray(...) (::platform::sdl::countGlCall(), ::glEnableVertexAttribArray(__VA_ARGS__))
#define glFinish(...) (::platform::sdl::countGlCall(), ::glFinish(__VA_ARGS__))
#define glFlush(...) (::platform::sdl::countGlCall(), ::glFlush(__VA_ARGS__))
#define glFramebufferRenderbuffer(...) (::platform::sdl::countGlCall(), ::glFramebufferRenderbuffer(__VA_ARGS__))
#define glFramebufferTexture2D(...) (::platform::sdl::countGlCall(), ::glFramebufferTexture2D(__VA_ARGS__))
#define glFrontFace(...) (::platform::sdl::countGlCall(), ::glFrontFace(__VA_ARGS__))
#define glGenBuffers(...) (::platform::sdl::countGlCall(), ::glGenBuffers(__VA_ARGS__))
#define glGenFramebuffers(...) (::platform::sdl::countGlCall(), ::glGenFramebuffers(__VA_ARGS__))
#define glGenRenderbuffers(...) (::platform::sdl::countGlCall(), ::glGenRenderbuffers(__VA_ARGS__))
#define glGenTextures(...) (::platform::sdl::countGlCall(), ::glGenTextures(__VA_ARGS__))
#define glGenVertexArrays(...) (::platform::sdl::countGlCall(), ::glGenVertexArrays(__VA_ARGS__))
// Error checks are counted as well: a loop that drains three pending errors and then reads
// GL_NO_ERROR adds four.
#define glGetError(...) (::platform::sdl::countGlCall(), ::glGetError(__VA_ARGS__))
#define glGetIntegerv(...) (::platform::sdl::countGlCall(), ::glGetIntegerv(__VA_ARGS__))
#define glGetProgramInfoLog(...) (::platform::sdl::countGlCall(), ::glGetProgramInfoLog(__VA_ARGS__))
#define glGetProgramiv(...) (::platform::sdl::countGlCall(), ::glGetProgramiv(__VA_ARGS__))
#define glGetShaderInfoLog(...) (::platform::sdl::countGlCall(), ::glGetShaderInfoLog(__VA_ARGS__))
#define glGetString(...) (::platform::sdl::countGlCall(), ::glGetString(__VA_ARGS__))
#define glGetShaderiv(...) (::platform::sdl::countGlCall(), ::glGetShaderiv(__VA_ARGS__))
#define glGetUniformBlockIndex(...) (::platform::sdl::countGlCall(), ::glGetUniformBlockIndex(__VA_ARGS__))
#define glGetUniformLocation(...) (::platform::sdl::countGlCall(), ::glGetUniformLocation(__VA_ARGS__))
#define glInvalidateFramebuffer(...) (::platform::sdl::countGlCall(), ::glInvalidateFramebuffer(__VA_ARGS__))
#define glLinkProgram(...) (::platform::sdl::countGlCall(), ::glLinkProgram(__VA_ARGS__))
#define glPixelStorei(...) (::platform::sdl::countGlCall(), ::glPixelStorei(__VA_ARGS__))
#define glReadBuffer(...) (::platform::sdl::countGlCall(), ::glReadBuffer(__VA_ARGS__))
#define glReadPixels(...) (::platform::sdl::countGlCall(), ::glReadPixels(__VA_ARGS__))
#define glRenderbufferStorage(...) (::platform::sdl::countGlCall(), ::glRenderbufferStorage(__VA_ARGS__))
#define glScissor(...) (::platform::sdl::countGlCall(), ::glScissor(__VA_ARGS__))
#define glShaderSource(...) (::platform::sdl::countGlCall(), ::glShaderSource(__VA_ARGS__))
#define glTexImage2D(...) (::platform::sdl::countGlCall(), ::glTexImage2D(__VA_ARGS__))
#define glTexParameteri(...) (::platform::sdl::countGlCall(), ::glTexParameteri(__VA_ARGS__))
#define glTexSubImage2D(...) (::platform::sdl::countGlCall(), ::glTexSubImage2D(__VA_ARGS__))
// Arguments are expanded too, so a listed call nested in another counts separately:
// glUniform1f(glGetUniformLocation(p, name), x) adds two.
#define glUniform1f(...) (::platform::sdl::countGlCall(), ::glUniform1f(__VA_ARGS__))
#define glUniform1i(...) (::platform::sdl::countGlCall(), ::glUniform1i(__VA_ARGS__))
#define glUniform2f(...) (::platform::sdl::countGlCall(), ::glUniform2f(__VA_ARGS__))
#define glUniform3f(...) (::platform::sdl::countGlCall(), ::glUniform3f(__VA_ARGS__))
#define glUniform4f(...) (::platform::sdl::countGlCall(), ::glUniform4f(__VA_ARGS__))
// An array upload is one call whatever its element count.
#define glUniform4fv(...) (::platform::sdl::countGlCall(), ::glUniform4fv(__VA_ARGS__))
#define glUniformBlockBinding(...) (::platform::sdl::countGlCall(), ::glUniformBlockBinding(__VA_ARGS__))
#define glUniformMatrix4fv(...) (::platform::sdl::countGlCall(), ::glUniformMatrix4fv(__VA_ARGS__))
#define glUseProgram(...) (::platform::sdl::countGlCall(), ::glUseProgram(__VA_ARGS__))
#define glVertexAttribDivisor(...) (::platform::sdl::countGlCall(), ::glVertexAttribDivisor(__VA_ARGS__))
#define glVertexAttribPointer(...) (::platform::sdl::countGlCall(), ::glVertexAttribPointer(__VA_ARGS__))
// The name stands on both sides of each line and the two must agree: a mismatch with compatible
// parameters would compile and silently call another function. Only a name followed by a
// parenthesis is replaced, so a call through a stored function pointer is not counted.
#define glViewport(...) (::platform::sdl::countGlCall(), ::glViewport(__VA_ARGS__))
// clang-format on
