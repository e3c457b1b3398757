// The computer player on the pea levels: a whole match of both gold-rush levels from the
// match-making screen to the results and home, played through the same inputs a person
// uses, with a fixed seed; and which game a level scene named on the command line starts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <regex>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/io/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/scene/FindObjects.h"
#include "engine/scene/SceneManager.h"
#include "game/autoplay/Autoplay.h"
#include "game/autoplay/LevelLaunch.h"
#include "game/autoplay/PeaStrategy.h"
#include "game/character/PlayerController.h"
#include "game/core/GameProj.h"
#include "game/core/PlayerModel.h"
#include "game/environment/pacman/Pea.h"
#include "game/flow/GamePlaySystem.h"
#include "support/GameFixture.h"

using namespace Quillmarch;

namespace {

class PeaAutoplayTest : public qmtest::GameTest {};

TEST_F(PeaAutoplayTest, PlaysBothGoldRushLevelsToTheSummaryAndPaysTheStars) {
  engine::Random::SeedGlobal(1);
  Eng().Scenes().LoadSceneAsync("MainMenu");
  Step(2);
  auto& stars = GameProj::Interface().GetModel<PlayerModel>().starCount;
  const int before = stars.Value();

  std::vector<std::string> lines;
  auto& autoplay = Autoplay::Autoplay::Install(1);
  autoplay.output = [&](const std::string& l) {
    std::cout << l << "\n";  // the result lines, as the run prints them
    lines.push_back(l);
  };
  GameProj::Interface().GetSystem<GamePlaySystem>().StartGame({"Pac_Sand", "Pac_GoldRush"});

  // Two games of at most a few minutes each, their waits, and the results screen.
  std::vector<std::string> scenes;
  // The peas lying on the sand arena's dunes, and how many of them are left: the player
  // climbs the dunes for them.
  std::vector<engine::Ref<Environment::Pea>> dunePeas;
  size_t duneLeft = 0;
  for (int f = 0; f < 60 * 600 && !(autoplay.MatchesDone() == 1 && Eng().Scenes().ActiveSceneName() == "MainMenu"); ++f) {
    Step(1);
    const std::string& s = Eng().Scenes().ActiveSceneName();
    if (scenes.empty() || scenes.back() != s) {
      scenes.push_back(s);
      if (s == "Pac_Sand")
        for (auto* pea : engine::FindObjectsOfType<Environment::Pea>())
          if (pea->GetTransform().Position().y > 1.2f) dunePeas.emplace_back(pea);
    }
    if (s == "Pac_Sand" && !Eng().Scenes().IsLoading())
      duneLeft = static_cast<size_t>(std::count_if(dunePeas.begin(), dunePeas.end(), [](auto& p) {
        return p && p->GetGameObject().ActiveInHierarchy();
      }));
  }
  EXPECT_GE(dunePeas.size(), 3u);
  EXPECT_LT(duneLeft, dunePeas.size()) << "no pea on a dune was collected";
  EXPECT_EQ(scenes, (std::vector<std::string>{"MainMenu", "Pac_Sand", "Pac_GoldRush", "Summary", "MainMenu"}));
  ASSERT_EQ(lines.size(), 3u) << ::testing::PrintToString(lines);

  const std::regex game(R"(autoplay level=(\w+) outcome=qualified count=(\d+) target=(\d+) seconds=(\d+\.\d\d))");
  const std::vector<std::pair<std::string, int>> expected = {{"Pac_Sand", 30}, {"Pac_GoldRush", 40}};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(lines[i]);
    std::smatch m;
    ASSERT_TRUE(std::regex_match(lines[i], m, game));
    EXPECT_EQ(m[1].str(), expected[i].first);
    EXPECT_GE(std::stoi(m[2].str()), expected[i].second);
    EXPECT_EQ(std::stoi(m[3].str()), expected[i].second);
    const double seconds = std::stod(m[4].str());
    // The arenas are laid out to take a person a minute or more: a computer player that
    // knows every pea and walks the shortest way still needs well over 25 s.
    EXPECT_GT(seconds, 25.0);
    EXPECT_LT(seconds, 240.0);
  }
  // Two games qualified by the threshold pay 200 each; home pays them into the balance.
  EXPECT_EQ(lines[2], "match games=Pac_Sand,Pac_GoldRush outcome=won stars=400");
  EXPECT_EQ(stars.Value(), before + 400);
}

// The choice measures only the candidates that can still beat the best so far; from
// anywhere on the arena, with every pea or with some eaten, it must pick the pea that
// measuring all of them picks. An eaten target is replaced at the next update, before the
// timer would choose again.
TEST_F(PeaAutoplayTest, ChoosesThePeaThatMeasuringEveryCandidatePicksAndAgainWhenItIsEaten) {
  Eng().Scenes().LoadSceneAsync("Pac_Sand");
  Step(3);
  ASSERT_EQ(Eng().Scenes().ActiveSceneName(), "Pac_Sand");
  auto* player = engine::FindObjectOfType<Character::PlayerController>();
  ASSERT_NE(player, nullptr);
  std::vector<Environment::Pea*> peas = engine::FindObjectsOfType<Environment::Pea>();
  ASSERT_GE(peas.size(), 20u);
  engine::NavMesh& mesh = Eng().GetModule<engine::NavMesh>();
  auto flat = [](engine::Vector3 v) { return std::sqrt(v.x * v.x + v.z * v.z); };
  // Every candidate measured, nearest first; the first of equal scores wins.
  auto everyCandidate = [&](const engine::Vector3& from) -> Environment::Pea* {
    std::vector<std::pair<float, Environment::Pea*>> near;
    for (auto* p : peas)
      if (p->GetGameObject().ActiveInHierarchy()) near.emplace_back(flat(p->GetTransform().Position() - from), p);
    std::sort(near.begin(), near.end(), [](auto& a, auto& b) { return a.first < b.first; });
    near.resize(std::min(near.size(), Autoplay::PeaStrategy::kCandidates));
    Environment::Pea* best = nullptr;
    float bestScore = 1e30f;
    std::vector<engine::Vector3> corners;
    for (auto& [d, pea] : near) {
      const engine::Vector3 to = pea->GetTransform().Position();
      if (!mesh.FindPath(from, to, engine::NavMesh::AllAreas, corners) || corners.empty()) continue;
      if (flat(corners.back() - to) > Autoplay::PeaStrategy::kReach) continue;
      float len = 0;
      engine::Vector3 at = from;
      for (auto& c : corners) {
        len += flat(c - at);
        at = c;
      }
      const float score = len + Autoplay::PeaStrategy::Bonus(*pea);
      if (score < bestScore) {
        bestScore = score;
        best = pea;
      }
    }
    return best;
  };

  Autoplay::PeaStrategy strategy;
  strategy.Begin(*player);
  int withTarget = 0;
  // All peas, then with the richest and the dune peas gone (other candidates and bonuses).
  for (int round = 0; round < 2; ++round) {
    if (round == 1)
      for (auto* p : peas)
        if (p->count > 1) p->Triggered();
    for (float x = -21.0f; x <= 21.0f; x += 3.5f)
      for (float z = -21.0f; z <= 21.0f; z += 3.5f) {
        const engine::Vector3 from{x, player->GetTransform().Position().y, z};
        SCOPED_TRACE(::testing::Message() << "round " << round << " from " << x << ", " << z);
        strategy.Choose(from);
        EXPECT_EQ(strategy.Target(), everyCandidate(from));
        withTarget += strategy.Target() != nullptr;
      }
  }
  EXPECT_GT(withTarget, 250);  // nearly every point of the grid reaches a pea

  // The update chooses from where the player stands; the target eaten, it chooses again.
  strategy.Update(*player, 0.01f);
  Environment::Pea* first = strategy.Target();
  ASSERT_NE(first, nullptr);
  first->Triggered();
  strategy.Update(*player, 0.01f);
  ASSERT_NE(strategy.Target(), nullptr);
  EXPECT_NE(strategy.Target(), first);
  EXPECT_EQ(strategy.Target(), everyCandidate(player->GetTransform().Position()));
}

TEST_F(PeaAutoplayTest, ALevelSceneNamesTheGameItStarts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Pac_Sand", "Pac_Sand"},      {"Pac_GoldRush", "Pac_GoldRush"}, {"Race", "Race"},  // a scene: its first row
      {"Race_WebGL", "Race_WebGL"},  // a game's own name
      {"MainMenu", ""},              {"Summary", ""},
      {"", ""},
  };
  for (const auto& [scene, game] : cases) EXPECT_EQ(Autoplay::LevelLaunch::GameForScene(scene), game) << scene;
}

}  // namespace
