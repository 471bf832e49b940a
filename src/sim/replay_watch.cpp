/*
 * Plays a replay in front of a viewer and ends with a verdict from the same steps Verify uses.
 * Watch reads the file, works out where its level is and prepares it; a refusal is shown in a
 * small world of its own, and anything else goes to HeadlessPlay::Run with three callbacks.
 * onWorld prepares each world it is given, onFrame adds the banner and shows the flight, and
 * linger holds the end panel. The callbacks share Watch's locals by reference, so they are valid
 * only while Watch is running.
 */
#include "sim/replay_watch.h"

#include <memory>
#include <optional>
#include <utility>

#include "levels/model_level.h"
#include "levels/pack_catalog.h"
#include "menus/scene_ui.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/store/app_paths.h"
#include "platform/core/game_object.h"
#include "platform/core/language.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "round/time_text.h"
#include "scenes/game_scene.h"
#include "sim/memory_services.h"

namespace {

using Input = ReplayWatch::Input;

std::string Result(std::optional<ReplayFile::Outcome> outcome, float time, std::int32_t stars) {
  // An empty outcome is handled first, so the time and stars given with it are ignored. One star
  // has its own sentence so that it can be translated in the singular.
  if (!outcome) return Tr("still flying");
  const std::string shown = TimeText::From(time).Text();
  if (*outcome == ReplayFile::Outcome::Lose) return TrFormat("lost at {0}", {shown});
  if (stars == 1) return TrFormat("won, 1 star, {0}", {shown});
  return TrFormat("won, {0} stars, {1}", {std::to_string(stars), shown});
}

// The player's language in a world of the watch, before its first text is made.
void UseLanguage(World& world, const std::string& code) {
  if (!code.empty()) world.System<Language>().Use(code, AppPaths::LocaleDir());
}

// The panel's lines, one label each, over a dimmed game.
void AddLines(World& world, GameObject* canvas, const std::string& name, const std::vector<std::string>& lines) {
  using namespace scene_ui;
  GameObject* panel = FullNode(world, name, canvas);
  Picture(panel, "", kDim);
  // Each line takes 140 units and the box adds 120: three lines make it 540 high, five make it
  // 820. Rows start at -100 and step by the same 140, so the two numbers must change together.
  GameObject* box = Node(world, "Box", panel, kCentre, {0, 0}, {980, 140.0f * static_cast<float>(lines.size()) + 120});
  Picture(box, "", kPanel);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    GameObject* row = Node(world, "Line" + std::to_string(i), box, kTop, {0, -100.0f - 140.0f * static_cast<float>(i)},
                           {940, 120});
    Label(row, lines[i], i == 0 ? 64 : 52, i == 0 ? kGold : Color::White());
  }
}

// A world of its own that shows why `verdict` cannot be played (`line`) until the viewer goes on.
bool ShowRefusal(const ReplayVerify::Verdict& verdict, const ReplayWatch::Viewer& viewer, std::string& line) {
  World world;
  // Comes before RefusalLine, which translates its text as it builds it.
  UseLanguage(world, viewer.language);
  line = ReplayWatch::RefusalLine(verdict);
  HeadlessBackend backend(450, 800);
  scene_ui::MakeCamera(world);
  GameObject* canvas = scene_ui::MakeCanvas(world);
  AddLines(world, canvas, "ReplayRefused", {"This replay cannot be played", line, "Press any key"});
  if (viewer.attach) viewer.attach(world);
  // Stops after kEndFrames frames even if nobody answers. Without a show callback the input counts
  // as Skip, so the loop ends after one frame. Only Quit makes the function return true.
  for (int i = 0; i < ReplayWatch::kEndFrames; ++i) {
    RunFrames(world, backend, 1);
    const Input input = viewer.show ? viewer.show(world) : Input::Skip;
    if (input == Input::Quit) return true;
    if (input == Input::Skip) break;
  }
  return false;
}

}  // namespace

std::string ReplayWatch::RefusalLine(const ReplayVerify::Verdict& verdict) {
  // The tests run from the particular to the general: pack, level file, then plain level. A hash
  // mismatch on a pack's level would otherwise be reported as the game's own level of that number.
  // Text that did not parse leaves `replay` empty and falls through to the last line.
  const std::optional<ReplayFile>& replay = verdict.replay;
  if (replay && replay->pack && verdict.reason == ReplayVerify::Reason::HashDiffers)
    return TrFormat("It was made on another version of level {0} of the pack '{1}'.",
                    {std::to_string(replay->level), *replay->pack});
  if (replay && replay->pack && verdict.reason == ReplayVerify::Reason::Unreadable)
    return TrFormat("It is of level {0} of the pack '{1}', which is not installed: install the pack, then watch it again.",
                    {std::to_string(replay->level), *replay->pack});
  if (replay && replay->levelFile && verdict.reason == ReplayVerify::Reason::HashDiffers)
    return TrFormat("It was made on another version of the level file '{0}'.", {*replay->levelFile});
  if (replay && replay->levelFile && verdict.reason == ReplayVerify::Reason::Unreadable)
    return TrFormat("It is of the level file '{0}': start the game with --level-file and that file to watch it.",
                    {*replay->levelFile});
  if (verdict.reason == ReplayVerify::Reason::HashDiffers)
    return TrFormat("It was made on another version of level {0}.", {std::to_string(verdict.replay ? verdict.replay->level : 0)});
  return "The file is damaged or is not a replay.";
}

std::vector<std::string> ReplayWatch::EndLines(const ReplayFile& replay, const ReplayVerify::Reproduced& played) {
  const ReplayFile::Claim& c = replay.claim;
  // Compares the raw values exactly, as Judge does, and not the texts shown. An attempt without an
  // outcome equals no claimed outcome, so it reads as a disagreement.
  const bool agree = played.outcome == c.outcome && played.time == c.time && played.stars == c.stars;
  const std::string level = std::to_string(replay.level);
  const std::optional<std::string>& from = replay.pack ? replay.pack : replay.levelFile;
  return {from ? TrFormat("REPLAY OF LEVEL {0} ({1})", {level, *from}) : TrFormat("REPLAY OF LEVEL {0}", {level}),
          TrFormat("Claimed: {0}", {Result(c.outcome, c.time, c.stars)}),
          TrFormat("Played: {0}", {Result(played.outcome, played.time, played.stars)}),
          agree ? "It did what it claims." : "It did not do what it claims.", "Press any key"};
}

ReplayWatch::Ending ReplayWatch::Watch(const std::string& path, const ReplayVerify::Levels& levels, const Viewer& viewer) {
  Ending ending;
  ReplayVerify::Verdict& verdict = ending.verdict;
  std::string problem;
  const std::optional<std::string> text = ReplayFile::ReadBounded(path, ReplayFile::kMaxFileBytes, problem);
  // If the read failed, the replay stays empty and `problem` keeps the reader's message for the
  // refusal below.
  if (text) verdict.replay = ReplayFile::Parse(*text, problem);
  // Held until Watch returns, so the refusal panel, the run and the end panel all work on the
  // in-memory stores.
  const MemoryServices services;
  std::shared_ptr<const LevelData> model;  // writes nothing: no record, money or progress
  // A pack's level plays from that pack as installed here, read through the search path (a .zip too).
  ReplayVerify::Levels where = levels;
  LevelSource source;
  // The installed packs are searched only when the caller named no place at all; a file, directory
  // or pack root passed in is used as it is.
  if (verdict.replay && verdict.replay->pack && where.file.empty() && where.directory.empty() && where.packRoot.empty()) {
    std::vector<std::string> problems;
    for (const LevelPack& pack : PackCatalog::Find(PackCatalog::Folders(), problems))
      if (pack.id == *verdict.replay->pack) {
        where.packRoot = pack.root;
        source = PackCatalog::SourceOf(&pack);
      }
  }
  // A level file's replay plays on the level file the game was started with, never on the game's level.
  if (verdict.replay && verdict.replay->levelFile) {
    // If the game was started without a level file this stays empty, and PrepareLevel refuses the
    // replay.
    if (where.file.empty() && where.directory.empty() && where.packRoot.empty()) where.file = viewer.levelFile;
    source.file = where.file;  // the win panel names the file, as in play
  }
  if (!verdict.replay) {
    verdict.reason = ReplayVerify::Reason::Unreadable;
  } else if (verdict.replay->pack && where.packRoot.empty() && where.file.empty() && where.directory.empty()) {
    // Caught here, although PrepareLevel would refuse it too, so that the message can name the
    // folders that were searched.
    verdict.reason = ReplayVerify::Reason::Unreadable;
    problem = "its pack '" + *verdict.replay->pack + "' is not installed (in " + PackCatalog::Folders().front() + " or " +
              PackCatalog::Folders().back() + ")";
  } else {
    verdict.reason = ReplayVerify::PrepareLevel(*verdict.replay, where, problem, model);
  }
  if (verdict.reason != ReplayVerify::Reason::None) {
    verdict.detail = problem;
    Log::Error("Replay " + path + " not played: " + problem);
    // ShowRefusal also fills ending.line with the sentence it put on the panel.
    ending.quit = ShowRefusal(verdict, viewer, ending.line);
    return ending;
  }
  // A copy, so that the callbacks and Judge do not depend on `verdict`, which is assigned anew at
  // the end.
  const ReplayFile replay = *verdict.replay;

  bool seen = true;  // false once the viewer skipped or quit: the rest runs unseen
  bool banner = false;
  int endFrames = 0;
  HeadlessPlay::Options options = ReplayVerify::PlayOptions(replay);
  options.model = std::move(model);
  options.source = std::move(source);
  options.onWorld = [&](World& world) {
    UseLanguage(world, viewer.language);
    if (viewer.attach) viewer.attach(world);
  };
  options.onFrame = [&](World& world) {
    // Tried on each frame until the game scene is active and its canvas exists; the flag is set
    // only once the banner has really been added.
    if (!banner && world.ActiveScene() == kGameScene) {
      if (GameObject* canvas = world.Find("Canvas")) {
        // Under the counters, over the arena's top edge.
        GameObject* node = scene_ui::Node(world, "ReplayBanner", canvas, scene_ui::kTop, {0, -375}, {340, 84});
        scene_ui::Picture(node, "", scene_ui::kPanel, false);
        scene_ui::Label(node, std::string(kBanner), 60, scene_ui::kGold);
        banner = true;
      }
    }
    // Returning here does not stop the run. After a skip or a quit the attempt is still played to
    // its end, because Judge needs the complete result.
    if (!seen || !viewer.show) return;
    const Input input = viewer.show(world);
    if (input != Input::None) seen = false;
    if (input == Input::Quit) ending.quit = true;
  };
  options.linger = [&](World& world) {
    // Only a quit skips the end panel. A viewer who skipped the flight still gets it, as `seen` is
    // not tested here.
    if (ending.quit || !viewer.show) return false;
    // True on the first call only, so the panel is built once. Run has not returned its result
    // yet, so the outcome, time and stars are read from the live game, with stars zeroed unless it
    // is a win, as in Judge.
    if (endFrames == 0) {
      ReplayVerify::Reproduced played;
      const GameState phase = GameController::HasInstance() ? GameController::Instance()->CurrentState() : GameState::Loading;
      if (phase == GameState::Win) played.outcome = ReplayFile::Outcome::Win;
      if (phase == GameState::Lose) played.outcome = ReplayFile::Outcome::Lose;
      played.time = GameValue::Current().GameTime;
      played.stars = phase == GameState::Win ? GameValue::Current().GameStar : 0;
      if (GameObject* canvas = world.Find("Canvas")) AddLines(world, canvas, "ReplayEnd", EndLines(replay, played));
    }
    // Counts before comparing, so the viewer is shown exactly kEndFrames frames at most and the
    // call after them ends the wait.
    if (++endFrames > kEndFrames) return false;
    const Input input = viewer.show(world);
    if (input == Input::Quit) ending.quit = true;
    return input == Input::None;
  };
  const HeadlessPlay::Result run = HeadlessPlay::Run(options);
  // Replaces the whole verdict, replay included. ending.quit lies outside it and survives, so
  // quitting early does not change what the replay is judged to be.
  verdict = ReplayVerify::Judge(replay, run);
  return ending;
}
