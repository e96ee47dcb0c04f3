// The game's fixture level with everything after the finish line (tests/game/final), built into the app
// tests so that the autoplayer plays the final game, the service and the win panel of that level.
#include "game/final/FinalLevel.cpp"  // NOLINT: one definition, compiled here for this test program
