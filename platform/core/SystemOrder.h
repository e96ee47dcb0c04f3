#pragma once
// Where each engine system takes part in a frame stage: lower ranks step first. The engine keeps its
// systems sorted by rank, so the order inside a stage is this table's, whatever order the systems were
// created in. The stages themselves run in FrameStage order (input, triggers, update, routines, tweens,
// late, destroy, end of frame, render); docs/architecture.md lists who does what in each.
// Engine.h only declares the enum; the engine's systems take their ranks in SystemOrder.cpp, the backend's
// and the framework's in their own sources: changing a rank rebuilds those few files, not every file that
// sees the engine.

namespace platform {

enum class SystemOrder : int {
  Assets = 50,                   // (no stage work: the content source and how files are opened)
  Input = 100,                   // input: this frame's events, pointer and key state
  PointerDispatch = 200,         // input: UI press and release, after the pointer is read
  Physics = 300,                 // triggers: contacts of moved colliders, enter events on both sides
  Routines = 400,                // routines: waits that are over, then delayed calls that are due
  Tweens = 500,                  // tweens: every running tween steps; completion actions run
  CameraBrain = 600,             // late: the live virtual camera drives the camera, after the late step
  RenderWorld = 700,             // render: the world's draw lists
  MaterialLibrary = 800,         // (no stage work: the shared materials)
  Services = 900,                // (no stage work: haptics, analytics)
  Trace = 1000,                  // every stage: the trace's frame time and number
  InputRecorder = 1050,          // input: a recording's step line for the frame, after the trace's
  Prefs = 1100,                  // end of frame: the store's auto-commit hand-over
  SceneManager = 1200,           // end of frame: a requested scene replaces the current one
  Capture = 1300,                // (no stage work: the backend's camera capture)
  Graphics = 1400,               // render: the backend draws and presents the frame
  FrameworkSingletons = 1500,    // (framework) the singleton registry
  FrameworkCameraEvents = 1600,  // (framework) camera-rendering callbacks
  Unranked = 100000,             // a system that declares no rank steps after all of the above
};

}  // namespace platform
