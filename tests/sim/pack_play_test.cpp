// Level packs end to end: a pack as a folder and as a .zip is found, its levels read and linted, one
// played headless as level select starts it, and the win kept under the pack's own keys; a level file
// played on its own keeps its record under a scratch key. The game's own keys never change: not by a
// hint bought on a pack's level, nor by its saved replay or its best run, which play again from the
// pack (and say so when the pack is gone); the games service is sent nothing of a pack's win, and the
// tutorial hand is the game's own level 1's only.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "input/hint_line.h"
#include "input/tutorial.h"
#include "levels/model_level.h"
#include "levels/pack_catalog.h"
#include "levels/stored_shot.h"
#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/services/local_analytics.h"
#include "platform/services/local_games_service.h"
#include "platform/services/online_services.h"
#include "platform/store/app_paths.h"
#include "platform/ui/text.h"
#include "round/game_value.h"
#include "screens/btn_hint.h"
#include "screens/btn_save_replay.h"
#include "screens/label_level.h"
#include "screens/win_show.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"
#include "sim/replay_verify.h"
#include "sim/replay_watch.h"
#include "platform/store/prefs_store.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"
#include "storage/replay_shelf.h"
#include "storage/win_save.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPlayLevels = fs::path(ZORBLUX_TEST_FIXTURES) / "play-levels";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A pack of two levels: a copy of a winnable level, and one whose crystal is misspelt.
void WritePack(const fs::path& dir, const std::string& id) {
  fs::create_directories(dir);
  std::ofstream(dir / "pack.json") << nlohmann::json{{"id", id},        {"title", "Pack " + id}, {"author", "Ada"},
                                                     {"version", "1.0"}, {"licence", "CC0-1.0"},  {"description", ""}}
                                          .dump();
  fs::copy_file(kPlayLevels / "level1.json", dir / "level1.json");
  nlohmann::json broken = nlohmann::json::parse(Read(kPlayLevels / "level1.json"));
  for (nlohmann::json& layer : broken["layers"])
    if (layer.contains("objects"))
      for (nlohmann::json& o : layer["objects"])
        if (o.value("name", "") == "crystal") o["name"] = "crystl";
  std::ofstream(dir / "level2.json") << broken.dump();
  // Level 1's winning shot, as solutions_update.py stores it: the hint shows it.
  std::ofstream(dir / "solutions.json") << R"({"1": {"release": [0.0, -2.0], "wait": 0}})";
}

// The games service of the run, passing everything on to this computer's board and counting what the
// game sent it.
class CountingGames : public GamesService {
 public:
  explicit CountingGames(int& proofs, int& reports) : proofs_(proofs), reports_(reports) {}
  void SetDebugLog(bool on) override { board_->SetDebugLog(on); }
  void Activate() override { board_->Activate(); }
  void SignIn(std::function<void(bool)> done) override { board_->SignIn(std::move(done)); }
  bool IsSignedIn() const override { return board_->IsSignedIn(); }
  std::string LocalPlayerId() const override { return board_->LocalPlayerId(); }
  void LoadScores(const std::string& b, std::function<void(bool, std::vector<ScoreEntry>)> done) override {
    board_->LoadScores(b, std::move(done));
  }
  void LoadPlayerScore(const std::string& b, std::function<void(bool, std::optional<ScoreEntry>)> done) override {
    board_->LoadPlayerScore(b, std::move(done));
  }
  void LoadProfiles(const std::vector<std::string>& ids, std::function<void(std::vector<PlayerProfile>)> done) override {
    board_->LoadProfiles(ids, std::move(done));
  }
  void ReportScore(int64_t value, const std::string& b, std::function<void(bool)> done) override {
    ++reports_;
    board_->ReportScore(value, b, std::move(done));
  }
  void Pump() override { board_->Pump(); }
  void SubmitProof(const std::string&) override { ++proofs_; }
  bool HasLevelBoards() const override { return false; }
  void LoadLevelTimes(int32_t level, std::function<void(bool, std::vector<LevelTime>)> done) override {
    board_->LoadLevelTimes(level, std::move(done));
  }
  void LoadReplay(const std::string& id, std::function<void(bool, std::string)> done) override {
    board_->LoadReplay(id, std::move(done));
  }

 private:
  std::unique_ptr<LocalGamesService> board_ = LocalGamesService::OpenInMemory();
  int& proofs_;
  int& reports_;
};

// The game's own progress: "max-level", "max-chapter", every "level-N" and "hint-N" (the player record
// is written as the game starts; a pack's win pays nothing into it).
std::string GamesOwnKeys() {
  std::string out;
  for (const std::string& key : PlayerPrefsX::GetAllKeys())
    if (key.find(':') == std::string::npos && key != "Keys List" && key != "PlayerData")
      out += key + "=" + PlayerPrefsX::Store().GetString(key) + "/" + std::to_string(PlayerPrefsX::Store().GetInt(key)) + "\n";
  return out;
}

class PackPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / "pack_play";
    fs::remove_all(root_);
    fs::create_directories(root_ / "data" / "packs");
    savedData_ = AppPaths::DataDir();
    AppPaths::SetDataDir((root_ / "data").string());
    Log::SetEcho(false);
  }
  void TearDown() override {
    AppPaths::SetDataDir(savedData_);
    Log::SetEcho(true);
    fs::remove_all(root_);
  }

  // What the store of a run holds, read inside the run's world (its store lives with it).
  struct Kept {
    std::string mainKeys;  // MainKeys()
    Vec3 record;           // level 1's record under the keys asked for
    std::int32_t maxLevel = 0;  // "max-level" under those keys
    Vec3 mainRecord;       // level 1's record among the game's own keys
  };
  struct Run {
    HeadlessPlay::Result result;
    Kept before, after;
    std::string levelLine;  // the win panel's "LEVEL N ..." line
  };

  // The winning shot of play-levels/level1, played as level select starts level `level`.
  static Run Win(std::int32_t level, LevelSource source) {
    Run run;
    const std::string keys = source.KeyPrefix();
    auto keep = [keys] {
      return Kept{MainKeys(), WinSave::ReadRecord(1, keys), PlayerPrefsX::GetInt(keys + "max-level", 0), WinSave::ReadRecord(1)};
    };
    HeadlessPlay::Options options;
    options.level = level;
    options.source = std::move(source);
    options.release = {0.0f, -2.0f};
    options.seed = 3;
    // Watched: the whole game scene, whose win sequence saves.
    options.onWorld = [&](World&) { run.before = keep(); };
    options.linger = [&](World& world) {
      run.after = keep();
      if (const LabelLevel* line = world.FindObjectOfType<LabelLevel>(true))
        if (const Text* text = line->gameObject()->GetComponent<Text>()) run.levelLine = text->text;
      return false;
    };
    run.result = HeadlessPlay::Run(options);
    return run;
  }

  static std::string MainKeys() { return GamesOwnKeys(); }

  // The pack `id` as a designer makes it for a friend: written under work/, then zipped by
  // `zorblux-sim pack zip` into the data directory's packs/. The zip's path; "" when the tool failed.
  std::string ZipPack(const std::string& id) const {
    const fs::path work = root_ / "work" / id;
    WritePack(work, id);
    const std::string zip = (root_ / "data" / "packs" / (id + ".zip")).string();
    const std::string command =
        std::string("'") + ZORBLUX_SIM_PATH + "' pack zip '" + work.string() + "' --out '" + zip + "' > /dev/null";
    if (std::system(command.c_str()) == 0) return zip;
    ADD_FAILURE() << command;
    return {};
  }

  fs::path root_;
  std::string savedData_;
};

TEST_F(PackPlayTest, AFolderAndAZipAreListedPlayedAndScoredUnderTheirOwnKeys) {
  WritePack(root_ / "data" / "packs" / "folder-pack", "folder-pack");
  ASSERT_FALSE(ZipPack("zip-pack").empty());
  // Something that is no pack is said and left out; the others are listed.
  fs::create_directories(root_ / "data" / "packs" / "not-a-pack");

  std::vector<std::string> problems;
  const std::vector<LevelPack> packs = PackCatalog::Find({(root_ / "data" / "packs").string()}, problems);
  ASSERT_EQ(packs.size(), 2u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("not-a-pack: no pack.json at its top"), std::string::npos) << problems[0];

  for (const LevelPack& pack : packs) {
    SCOPED_TRACE(pack.id);
    EXPECT_EQ(pack.title, "Pack " + pack.id);
    EXPECT_EQ(pack.author, "Ada");
    EXPECT_EQ(pack.levels, (std::vector<std::int32_t>{1, 2}));
    const std::vector<PackLevel> levels = PackCatalog::ReadLevels(pack);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].refusal, "");
    EXPECT_NE(levels[1].refusal.find("kind 'crystl' is not in the palette: did you mean 'crystal'?"), std::string::npos)
        << levels[1].refusal;
    EXPECT_NE(levels[1].refusal.find("packs/" + pack.id + "/level2"), std::string::npos) << "names the pack's file";

    const MemoryServices services;
    const Run run = Win(1, PackCatalog::SourceOf(&pack));
    const HeadlessPlay::Result& won = run.result;
    ASSERT_TRUE(won.ok) << won.error;
    ASSERT_EQ(won.attempt.outcome, HeadlessPlay::Outcome::Win);
    EXPECT_EQ(run.before.record, WinSave::kNoRecord);
    EXPECT_GE(run.after.record.x, 1.0f);
    EXPECT_EQ(run.after.maxLevel, 1);
    EXPECT_EQ(run.after.mainKeys, run.before.mainKeys) << "the game's own keys are untouched";
    EXPECT_EQ(won.bonus, 0) << "a pack's win pays no money";
    EXPECT_EQ(run.after.mainRecord, WinSave::kNoRecord);
    EXPECT_EQ(run.levelLine, "LEVEL 1\nPack " + pack.id) << "the win panel names the pack";

    // The refused level is not played: the run says why.
    LogCapture log;
    const HeadlessPlay::Result refused = Win(2, PackCatalog::SourceOf(&pack)).result;
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(log.Contains("kind 'crystl' is not in the palette")) << refused.error;
  }
}

// What a player does on one level, with a store on the disk (so best runs are kept): money to pay for
// the hint, the hint bought from the pause screen before the shot, the shot, SAVE REPLAY on the win
// screen.
struct Session {
  HeadlessPlay::Result result;
  std::string mainBefore, mainAfter;  // the game's own keys once the money is in, and at the end
  HintPurchase::Answer hint = HintPurchase::Answer::Failed;
  bool hintDrawn = false;
  bool tutorialShown = false;
  std::string saved;  // the saved replay's path
  std::string winNote;  // the line under the win's bonus, when shown
  std::string levelLine;  // the win panel's "LEVEL N" line
  int proofs = 0, reports = 0;  // sent to the games service
};

Session PlayWithHint(const fs::path& dataDir, std::int32_t level, LevelSource source, Vec2 release) {
  Session s;
  const MemoryServices services;
  OnlineServices::SetGames(std::make_unique<CountingGames>(s.proofs, s.reports));
  OnlineServices::SetAnalytics(std::make_unique<LocalAnalytics>(""));  // in memory, kept for the result
  HeadlessPlay::Options options;
  options.level = level;
  options.source = std::move(source);
  options.release = release;
  options.waitFrames = 20;  // the hint's line is up until the press
  options.seed = 3;
  options.onWorld = [&](World&) { EXPECT_TRUE(PlayerPrefsX::OpenStore(dataDir.string())); };
  bool paid = false;
  options.onFrame = [&](World& world) {
    if (const Tutorial* hand = world.FindObjectOfType<Tutorial>(); hand != nullptr && hand->gameObject()->ActiveSelf())
      s.tutorialShown = true;
    if (const HintLine* line = world.FindObjectOfType<HintLine>(); line != nullptr && line->Drawn()) s.hintDrawn = true;
    if (paid || !DataManager::HasInstance()) return;
    for (BtnHint* button : world.FindObjectsOfType<BtnHint>(true)) {
      if (!button->paid) continue;
      paid = true;
      EXPECT_TRUE(DataManager::Instance()->AddMoney(1000));
      s.mainBefore = GamesOwnKeys();
      s.hint = button->Buy();
    }
  };
  options.linger = [&](World& world) {
    if (BtnSaveReplay* button = world.FindObjectOfType<BtnSaveReplay>(true)) s.saved = button->Save();
    if (const WinShow* win = world.FindObjectOfType<WinShow>(true))
      if (const Text* note = win->lblNotKept.Get(); note != nullptr && note->gameObject()->ActiveInHierarchy())
        s.winNote = note->text;
    if (const LabelLevel* line = world.FindObjectOfType<LabelLevel>(true))
      if (const Text* text = line->gameObject()->GetComponent<Text>()) s.levelLine = text->text;
    s.mainAfter = GamesOwnKeys();
    return false;
  };
  s.result = HeadlessPlay::Run(options);
  return s;
}

TEST_F(PackPlayTest, AHintAReplayAndABestRunOfAPackLevelLeaveTheGamesKeysAndPlayFromThePack) {
  WritePack(root_ / "data" / "packs" / "folder-pack", "folder-pack");
  ASSERT_FALSE(ZipPack("zip-pack").empty());
  // The zip is the only copy: nothing at its mount point or beside it on the disk to be read instead.
  fs::remove_all(root_ / "work");
  std::vector<std::string> problems;
  const std::vector<LevelPack> packs = PackCatalog::Find({(root_ / "data" / "packs").string()}, problems);
  ASSERT_EQ(packs.size(), 2u);

  for (const LevelPack& pack : packs) {
    SCOPED_TRACE(pack.id);
    const Session s = PlayWithHint(root_ / "data", 1, PackCatalog::SourceOf(&pack), {0.0f, -2.0f});
    ASSERT_TRUE(s.result.ok) << s.result.error;
    ASSERT_EQ(s.result.attempt.outcome, HeadlessPlay::Outcome::Win);
    EXPECT_EQ(s.hint, HintPurchase::Answer::Paid);
    EXPECT_TRUE(s.hintDrawn) << "the pack's own stored shot is drawn";
    EXPECT_EQ(s.mainAfter, s.mainBefore) << "no main hint, record or progress key";
    EXPECT_FALSE(s.tutorialShown) << "a pack's level 1 is not the game's first level";
    EXPECT_EQ(s.proofs, 0) << "the service verifies the game's own levels only";
    EXPECT_EQ(s.winNote, WinShow::kStaysHereText) << "and the win panel says so";
    EXPECT_EQ(s.reports, 0);
    int wins = 0;
    for (const AnalyticsEvent& e : s.result.analytics)
      if (e.name == "Level_Win") {
        ++wins;
        EXPECT_EQ(e.value, "pack:" + pack.id + ":1") << "never counted as the game's level 1";
      }
    EXPECT_EQ(wins, 1);

    // The best run and the saved replay are the pack's, and play again from it (the zip's bytes).
    EXPECT_FALSE(ReplayShelf::HasBest(1)) << "the game's level 1 has no best run";
    ASSERT_TRUE(ReplayShelf::HasBest(1, pack.id));
    ASSERT_FALSE(s.saved.empty());
    EXPECT_EQ(fs::path(s.saved).filename().string().rfind("pack-" + pack.id + "-level-1-", 0), 0u) << s.saved;
    for (const std::string& file : {s.saved, ReplayShelf::BestPath(1, pack.id)}) {
      const ReplayVerify::Verdict v = ReplayVerify::Verify(Read(file), {"", "", pack.root});
      EXPECT_TRUE(v.match()) << file << ": " << v.detail;
      ASSERT_TRUE(v.replay);
      EXPECT_EQ(v.replay->pack, pack.id);
      const ReplayVerify::Verdict shipped = ReplayVerify::Verify(Read(file), {});
      EXPECT_EQ(shipped.reason, ReplayVerify::Reason::Unreadable) << "never checked against the game's level 1";
    }
    // The tool checks it against the pack as it was handed over (the folder, or the .zip as one file).
    const std::string sim = std::string("'") + ZORBLUX_SIM_PATH + "' verify '" + s.saved + "'";
    EXPECT_EQ(std::system((sim + " --pack '" + pack.location + "' > /dev/null").c_str()), 0) << pack.location;
    EXPECT_EQ(WEXITSTATUS(std::system((sim + " > /dev/null 2>&1").c_str())), 2) << "no pack given: refused";
    // And draws it to share, as the pack's level (no tutorial hand over it).
    const std::string gif = (root_ / (pack.id + ".gif")).string();
    const std::string draw = std::string("'") + ZORBLUX_SIM_PATH + "' render --replay '" + s.saved + "' --out '" + gif +
                             "' --pack '" + pack.location + "' 2>&1";
    EXPECT_EQ(std::system((draw + " | grep -q '\"claimMatches\":true'").c_str()), 0) << draw;
    // Watched from level select, as the game does: the pack installed here is found and played.
    const ReplayWatch::Ending watched = ReplayWatch::Watch(ReplayShelf::BestPath(1, pack.id), {}, {});
    EXPECT_TRUE(watched.line.empty()) << watched.line;
    EXPECT_TRUE(watched.verdict.match()) << watched.verdict.detail;
  }

  // A friend without the pack is told what is missing.
  fs::remove_all(root_ / "data" / "packs");
  const ReplayWatch::Ending missing = ReplayWatch::Watch(ReplayShelf::BestPath(1, "zip-pack"), {}, {});
  EXPECT_EQ(missing.line, "It is of level 1 of the pack 'zip-pack', which is not installed: install the pack, then watch it again.");
  EXPECT_FALSE(missing.verdict.match());
}

TEST_F(PackPlayTest, TheTutorialHandAndTheProofAreTheGamesOwnLevelOnes) {
  // The contrast: the game's own level 1, won by its stored shot, shows the hand and sends its proof.
  std::string error;
  const std::optional<StoredShot> shot = StoredShot::Read(StoredShot::ShippedPath(), 1, error);
  ASSERT_TRUE(shot) << error;
  const Session s = PlayWithHint(root_ / "data", 1, LevelSource{}, shot->release);
  ASSERT_TRUE(s.result.ok) << s.result.error;
  ASSERT_EQ(s.result.attempt.outcome, HeadlessPlay::Outcome::Win);
  EXPECT_TRUE(s.tutorialShown);
  EXPECT_EQ(s.proofs, 1);
  EXPECT_EQ(s.winNote, "");
  EXPECT_EQ(s.levelLine, "LEVEL 1") << "the game's own level is named as it always was";
  EXPECT_TRUE(ReplayShelf::HasBest(1));
  EXPECT_NE(s.mainAfter, s.mainBefore) << "its record and hint are the game's";
}

TEST_F(PackPlayTest, ALevelFilePlayedOnItsOwnWritesNothingToTheGamesKeys) {
  const MemoryServices services;
  LevelSource file;
  file.file = (kPlayLevels / "level1.json").string();
  const Run run = Win(1, file);
  const HeadlessPlay::Result& won = run.result;
  ASSERT_TRUE(won.ok) << won.error;
  ASSERT_EQ(won.attempt.outcome, HeadlessPlay::Outcome::Win);
  EXPECT_GE(run.after.record.x, 1.0f) << "kept under the scratch key";
  EXPECT_EQ(run.after.mainKeys, run.before.mainKeys);
  EXPECT_EQ(won.bonus, 0);
  EXPECT_EQ(run.after.mainRecord, WinSave::kNoRecord);
  EXPECT_EQ(won.maxLevel, 1) << "its progress, under the scratch key";
  EXPECT_EQ(run.levelLine, "LEVEL 1\nlevel1.json") << "the win panel names the file";
}

// A level file's saved replay says it is of that file: watched or verified without the file it is
// refused with a line saying so (never "another version of level 1", the game's), and played on it.
TEST_F(PackPlayTest, ALevelFilesReplayIsMarkedAndPlaysOnlyOnALevelFile) {
  fs::create_directories(root_ / "work");
  const fs::path level = root_ / "work" / "level1.json";
  fs::copy_file(kPlayLevels / "level1.json", level);
  LevelSource file;
  file.file = level.string();
  const Session s = PlayWithHint(root_ / "data", 1, file, {0.0f, -2.0f});
  ASSERT_TRUE(s.result.ok) << s.result.error;
  ASSERT_EQ(s.result.attempt.outcome, HeadlessPlay::Outcome::Win);
  ASSERT_FALSE(s.saved.empty());
  const std::string text = Read(s.saved);
  std::string error;
  const std::optional<ReplayFile> replay = ReplayFile::Parse(text, error);
  ASSERT_TRUE(replay) << error;
  EXPECT_EQ(replay->levelFile, "level1.json");
  EXPECT_FALSE(replay->pack);

  const ReplayVerify::Verdict alone = ReplayVerify::Verify(text, {});
  EXPECT_EQ(alone.reason, ReplayVerify::Reason::Unreadable) << "never checked against the game's level 1";
  EXPECT_NE(alone.detail.find("level file 'level1.json'"), std::string::npos) << alone.detail;
  EXPECT_TRUE(ReplayVerify::Verify(text, {"", level.string()}).match());
  const std::string sim = std::string("'") + ZORBLUX_SIM_PATH + "' verify '" + s.saved + "'";
  EXPECT_EQ(std::system((sim + " --level-file '" + level.string() + "' > /dev/null").c_str()), 0);
  EXPECT_EQ(WEXITSTATUS(std::system((sim + " > /dev/null 2>&1").c_str())), 2) << "no level file given: refused";

  const ReplayWatch::Ending unknown = ReplayWatch::Watch(s.saved, {}, {});
  EXPECT_EQ(unknown.line, "It is of the level file 'level1.json': start the game with --level-file and that file to watch it.");
  ReplayWatch::Viewer withFile;
  withFile.levelFile = level.string();
  std::string panelLine;  // the win panel's "LEVEL N ..." line as the watch shows it
  withFile.show = [&panelLine](World& world) {
    if (const LabelLevel* line = world.FindObjectOfType<LabelLevel>(); line != nullptr && line->gameObject()->ActiveInHierarchy())
      if (const Text* text = line->gameObject()->GetComponent<Text>()) panelLine = text->text;
    return panelLine.empty() ? ReplayWatch::Input::None : ReplayWatch::Input::Skip;
  };
  const ReplayWatch::Ending watched = ReplayWatch::Watch(s.saved, {}, withFile);
  EXPECT_TRUE(watched.line.empty()) << watched.line;
  EXPECT_TRUE(watched.verdict.match()) << watched.verdict.detail;
  EXPECT_EQ(panelLine, "LEVEL 1\nlevel1.json");
  withFile.show = nullptr;
  // An unmarked replay is of the game's own level, whatever level file the game was started with.
  const std::string mainReplay = (root_ / "main.zorblux-replay").string();
  nlohmann::json unmarked = nlohmann::json::parse(text);
  unmarked["level"].erase("file");
  std::ofstream(mainReplay) << unmarked.dump();
  EXPECT_EQ(ReplayWatch::Watch(mainReplay, {}, withFile).line, "It was made on another version of level 1.");
  // A file written before replays were marked still reads, and plays on the level file it is given.
  EXPECT_TRUE(ReplayVerify::Verify(unmarked.dump(), {"", level.string()}).match());

  std::ofstream(level, std::ios::app) << "\n";  // the file edited since
  EXPECT_EQ(ReplayWatch::Watch(s.saved, {}, withFile).line, "It was made on another version of the level file 'level1.json'.");
}

}  // namespace
