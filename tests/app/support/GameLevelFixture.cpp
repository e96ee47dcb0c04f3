// The game's fixture level (tests/game/support), built into the app tests so that the autoplayer plays the
// same level the run tests use.
#include "game/support/LevelFixture.cpp"  // NOLINT: one definition, compiled here for this test program
