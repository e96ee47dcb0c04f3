#include "game/run/GameHaptics.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"

const platform::TypeInfo& GameHaptics::staticType() {
  static const platform::TypeInfo info = platform::TypeBuilder<GameHaptics>("GameHaptics")
                                             .base(platform::Component::staticType())
                                             .SKILLET_FIELD(GameHaptics, toss)
                                             .SKILLET_FIELD(GameHaptics, panLand)
                                             .SKILLET_FIELD(GameHaptics, hotDoor)
                                             .SKILLET_FIELD(GameHaptics, coldDoor)
                                             .SKILLET_FIELD(GameHaptics, plateLand)
                                             .SKILLET_FIELD(GameHaptics, coinStreak)
                                             .SKILLET_FIELD(GameHaptics, upgrade)
                                             .SKILLET_FIELD(GameHaptics, forkSteal)
                                             .SKILLET_FIELD(GameHaptics, stackLand)
                                             .SKILLET_FIELD(GameHaptics, serve)
                                             .SKILLET_FIELD(GameHaptics, highScore)
                                             .SKILLET_FIELD(GameHaptics, unlock)
                                             .SKILLET_FIELD(GameHaptics, buttonTap)
                                             .op("ButtonTap", &GameHaptics::ButtonTap)
                                             .build();
  return info;
}

std::string_view GameHaptics::NameOf(Pulse GameHaptics::*moment) {
  static constexpr struct {
    Pulse GameHaptics::*field;
    std::string_view name;
  } kNames[] = {{&GameHaptics::toss, "toss"},           {&GameHaptics::panLand, "panLand"},
                {&GameHaptics::hotDoor, "hotDoor"},     {&GameHaptics::coldDoor, "coldDoor"},
                {&GameHaptics::plateLand, "plateLand"}, {&GameHaptics::coinStreak, "coinStreak"},
                {&GameHaptics::upgrade, "upgrade"},     {&GameHaptics::forkSteal, "forkSteal"},
                {&GameHaptics::stackLand, "stackLand"}, {&GameHaptics::serve, "serve"},
                {&GameHaptics::highScore, "highScore"}, {&GameHaptics::unlock, "unlock"},
                {&GameHaptics::buttonTap, "buttonTap"}};
  for (const auto& n : kNames)
    if (n.field == moment) return n.name;
  return {};
}

void GameHaptics::Play(Pulse GameHaptics::*moment) {
  if (const GameHaptics* h = Instance()) Reusable::Singleton::Haptic::Play(h->*moment, NameOf(moment));
}

void GameHaptics::CoinLanded() {
  GameHaptics* h = Instance();
  if (!h) return;
  const double now = h->object().engine().time().time;
  const bool startsStreak = now - h->lastCoin_ >= kCoinStreakGap;
  h->lastCoin_ = now;
  if (startsStreak) Reusable::Singleton::Haptic::Play(h->coinStreak, "coinStreak");
}
