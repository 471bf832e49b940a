// The save's fault campaign: two games on one save, a full or failing disk at each store operation of
// a purchase and a toggle, one-bit damage of protected values, stores that cannot be opened as they
// are. Each "game" runs in a forked process of its own, as the real game would, with the faulty VFS of
// fault_vfs.h under SQLite. A row says how often the screen's word and the store after a restart
// disagree: "lost" is a confirmation the store does not hold, "phantom" a refusal the store does.
// The regression tests below assert on the rows; the whole table, with more trials, is printed by
//   zorblux_tests --gtest_also_run_disabled_tests --gtest_filter='StoreCampaign.DISABLED_Table'

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "campaign_game.h"
#include "fault_vfs.h"
#include "storage/storage_test_support.h"

namespace {

using campaign::Game;
namespace fs = std::filesystem;

// Runs `body` in a child process and returns what it printed to the pipe ("crash" when it died).
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    Log::SetEcho(false);
    fault_vfs::Install();
    const std::string out = body();
    if (write(fds[1], out.data(), out.size()) < 0) _exit(3);
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[512];
  ssize_t n;
  while ((n = read(fds[0], buffer, sizeof buffer)) > 0) out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "crash:" + out;
  return out;
}

struct Row {
  explicit Row(std::string n) : name(std::move(n)) {}
  std::string name;
  int runs = 0;
  int lost = 0;     // the screen confirmed what the store does not hold
  int phantom = 0;  // the screen refused (or said NOT SAVED) what the store holds anyway
  int silent = 0;   // damage read wrongly with no log line
  std::string note;
};

void Print(const std::vector<Row>& rows) {
  std::printf("\n| case | runs | lost (confirmed, not kept) | phantom (refused, kept) | silent | note |\n");
  std::printf("|---|---|---|---|---|---|\n");
  for (const Row& r : rows)
    std::printf("| %s | %d | %d | %d | %d | %s |\n", r.name.c_str(), r.runs, r.lost, r.phantom, r.silent,
                r.note.c_str());
  std::fflush(stdout);
}

// A store with 1000 coins, max-level 5 and records for levels 1 to 5, sound on.
void Seed(const std::string& dir) {
  InChild([&] {
    Game game(dir);
    if (!game.Writable()) return std::string("not writable");
    game.SeedProgress(1000, 5);
    return std::string("ok");
  });
}

// ---- purchases and toggles under a failing disk --------------------------------------------------

// One purchase of Lava (500) with the fault armed; "word money" as the screen shows it.
std::string Purchase(const std::string& dir, fault_vfs::Fault fault, int at, bool sticky) {
  return InChild([&] {
    Game game(dir);
    game.OpenShop();
    fault_vfs::Arm(fault, at, sticky);
    game.Buy("Lava");
    fault_vfs::Disarm();
    return game.ShopWord() + " " + std::to_string(fault_vfs::Current().count);
  });
}

std::string Toggle(const std::string& dir, fault_vfs::Fault fault, int at, bool sticky) {
  return InChild([&] {
    Game game(dir);
    game.OpenSettings();
    fault_vfs::Arm(fault, at, sticky);
    game.SoundOff();
    fault_vfs::Disarm();
    return game.SettingsWord() + " " + std::to_string(fault_vfs::Current().count);
  });
}

// What a restart reads: "money owns-lava music".
std::string Restart(const std::string& dir) {
  return InChild([&] {
    Game game(dir);
    return game.StoredSummary();
  });
}

void FaultRows(std::vector<Row>& rows) {
  using fault_vfs::Fault;
  for (const char* what : {"purchase", "toggle"}) {
    const bool purchase = std::string(what) == "purchase";
    // How many store operations one clean step makes.
    int operations = 0;
    {
      storage_test::TempDir dir;
      Seed(dir.Path());
      const std::string out = purchase ? Purchase(dir.Path(), Fault::None, 0, false) : Toggle(dir.Path(), Fault::None, 0, false);
      operations = std::stoi(out.substr(out.rfind(' ') + 1));
    }
    for (const auto& [fault, sticky, label] : {std::tuple{Fault::NoSpace, true, "ENOSPC from op k on"},
                                               std::tuple{Fault::IoError, false, "EIO at op k only"}}) {
      Row row(std::string(what) + ", " + label);
      std::map<std::string, int> words;
      for (int k = 1; k <= operations + 1; ++k) {
        storage_test::TempDir dir;
        Seed(dir.Path());
        std::string out = purchase ? Purchase(dir.Path(), fault, k, sticky) : Toggle(dir.Path(), fault, k, sticky);
        const std::string word = out.substr(0, out.rfind(' '));
        const std::string after = Restart(dir.Path());
        ++row.runs;
        ++words[word];
        if (purchase) {
          const bool kept = after.rfind("500 lava", 0) == 0;
          const bool unchanged = after.rfind("1000 nolava", 0) == 0;
          if (word == "UNLOCKED! 500" && !kept) ++row.lost;
          else if (word != "UNLOCKED! 500" && !unchanged) ++row.phantom;
        } else {
          const bool off = after.find("music=off") != std::string::npos;
          if (word == "off" && !off) ++row.lost;
          else if (word != "off" && off) ++row.phantom;
        }
      }
      row.note = std::to_string(operations) + " ops; words:";
      for (const auto& [w, n] : words) row.note += " \"" + w + "\"x" + std::to_string(n);
      rows.push_back(row);
    }
  }
}

// ---- two instances on one data directory ---------------------------------------------------------

// Two games opened on one directory, both before either acts: A then B do `step` (with their own
// argument). Returns A's word, B's word and the store after a restart.
struct TwoRuns {
  std::string a, b, after;
};

TwoRuns TwoGames(const std::string& dir, const std::string& step) {
  // A's and B's children are each told when to act through a pipe.
  int goA[2], goB[2], readyA[2], readyB[2], outA[2], outB[2];
  for (int* p : {goA, goB, readyA, readyB, outA, outB})
    if (pipe(p) != 0) return {};
  auto spawn = [&](int* go, int* ready, int* out, const std::string& arg) {
    const pid_t pid = fork();
    if (pid == 0) {
      // Only this child's own ends stay open, or a reader would wait for the other child.
      for (int* p : {goA, goB, readyA, readyB, outA, outB})
        for (int end = 0; end < 2; ++end)
          if (p[end] != go[0] && p[end] != ready[1] && p[end] != out[1]) close(p[end]);
      Log::SetEcho(false);
      fault_vfs::Install();
      Game game(dir);
      if (step == "purchase") game.OpenShop();
      if (step == "toggle") game.OpenSettings();
      char c = 1;
      if (write(ready[1], &c, 1) != 1) _exit(3);
      if (read(go[0], &c, 1) != 1) _exit(3);
      std::string word;
      if (!game.Writable()) {
        word = "refused";
      } else if (step == "purchase") {
        game.Buy(arg);
        word = game.ShopWord();
      } else if (step == "toggle") {
        // B turns sound off and on again: its last confirmed word is "on".
        if (arg == "on") game.SoundOff();
        arg == "off" ? game.SoundOff() : game.SoundOn();
        word = game.SettingsWord();
      } else {
        word = game.Win(std::stoi(arg));
      }
      if (write(out[1], word.data(), word.size()) < 0) _exit(3);
      _exit(0);
    }
    return pid;
  };
  const bool purchase = step == "purchase";
  const pid_t a = spawn(goA, readyA, outA, purchase ? "Lava" : step == "toggle" ? "off" : "6");
  char c;
  if (read(readyA[0], &c, 1) != 1) return {};
  const pid_t b = spawn(goB, readyB, outB, purchase ? "Frost" : step == "toggle" ? "on" : "7");
  if (read(readyB[0], &c, 1) != 1) return {};
  TwoRuns runs;
  auto collect = [](int* go, int* out, pid_t pid, std::string& word) {
    char c = 1;
    if (write(go[1], &c, 1) != 1) return;
    close(out[1]);
    char buffer[256];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) word.append(buffer, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
  };
  collect(goA, outA, a, runs.a);
  collect(goB, outB, b, runs.b);
  for (int* p : {goA, goB, readyA, readyB, outA, outB}) {
    close(p[0]);
    close(p[1]);
  }
  runs.after = Restart(dir);
  return runs;
}

void TwoInstanceRows(std::vector<Row>& rows, int kTrials) {
  for (const char* step : {"win", "purchase", "toggle"}) {
    Row row(std::string("two games, ") + step);
    std::string last;
    for (int t = 0; t < kTrials; ++t) {
      storage_test::TempDir dir;
      Seed(dir.Path());
      const TwoRuns runs = TwoGames(dir.Path(), step);
      ++row.runs;
      last = "A \"" + runs.a + "\", B \"" + runs.b + "\", store \"" + runs.after + "\"";
      const std::string s = step;
      if (s == "purchase") {
        // Each "UNLOCKED!" must be an owned skin and its price paid.
        const bool aOk = runs.a.rfind("UNLOCKED!", 0) != 0 || runs.after.find("lava") != std::string::npos;
        const bool bOk = runs.b.rfind("UNLOCKED!", 0) != 0 || runs.after.find("frost") != std::string::npos;
        const int bought = (runs.a.rfind("UNLOCKED!", 0) == 0) + (runs.b.rfind("UNLOCKED!", 0) == 0);
        const bool moneyOk = runs.after.rfind(std::to_string(1000 - 500 * bought) + " ", 0) == 0;
        if (!aOk || !bOk || !moneyOk) ++row.lost;
      } else if (s == "toggle") {
        // The last confirmed choice is what the store holds.
        const std::string expected = runs.b == "on" ? "music=on" : runs.a == "off" ? "music=off" : "music=on";
        if (runs.after.find(expected) == std::string::npos) ++row.lost;
      } else {
        // Both wins' bonuses, where confirmed, are in the money.
        int paid = 0;
        for (const std::string& w : {runs.a, runs.b})
          if (w.rfind("+", 0) == 0) paid += std::stoi(w.substr(1));
        if (runs.after.rfind(std::to_string(1000 + paid) + " ", 0) != 0) ++row.lost;
      }
    }
    row.note = last;
    rows.push_back(row);
  }
}

// ---- damage ----------------------------------------------------------------------------------------

void DamageRows(std::vector<Row>& rows) {
  struct Target {
    const char* name;
    const char* key;     // the store key whose bytes take the flip
    const char* column;  // int_value or text_value
  };
  const Target targets[] = {
      {"max-level value", "max-level", "int_value"},
      {"max-level hash", "max-level_encryption_check", "text_value"},
      {"max-level used key", "max-level_used_key", "int_value"},
      {"max-chapter value", "max-chapter", "int_value"},
      {"level-3 record", "level-3", "text_value"},
      {"level-3 hash", "level-3_encryption_check", "text_value"},
      {"PlayerData text", "PlayerData", "text_value"},
      {"PlayerData hash", "PlayerData_encryption_check", "text_value"},
  };
  for (const Target& t : targets) {
    Row row(std::string("one-bit flip: ") + t.name);
    std::string last;
    for (int bit = 0; bit < 3; ++bit) {
      storage_test::TempDir dir;
      Seed(dir.Path());
      const std::string file = dir.File(PrefsStore::kFileName);
      const std::string col = t.column;
      const std::string where = " FROM prefs WHERE key = '" + std::string(t.key) + "'";
      std::string value = storage_test::SqlValue(file, "SELECT " + col + where);
      if (col == "int_value") {
        value = std::to_string(std::stoll(value) ^ (1LL << bit));
      } else {
        value[3] = static_cast<char>(value[3] ^ (1 << bit));
        std::string quoted;
        for (char ch : value) quoted += ch == '\'' ? std::string("''") : std::string(1, ch);
        value = "'" + quoted + "'";
      }
      storage_test::Sql(file, "UPDATE prefs SET " + col + " = " + value + " WHERE key = '" + t.key + "'");
      std::string after = InChild([&] {
        LogCapture capture;
        Game game(dir.Path());
        std::string out = game.ProgressSummary();
        out += capture.Lines().empty() ? " log=none" : " log=yes";
        return out;
      });
      after += campaign::DamageKept(dir.Path()) ? " kept=yes" : " kept=no";
      ++row.runs;
      last = after;
      // Seeded: max-level 5, stars 15, max-chapter 1, 1000 coins.
      const bool right = after.rfind("max-level=5 stars=15 chapter=1 money=1000", 0) == 0;
      if (!right && after.find("log=none") != std::string::npos) ++row.silent;
      if (!right && after.find("kept=no") != std::string::npos) ++row.lost;
    }
    row.note = last;
    rows.push_back(row);
  }
}

// ---- stores that cannot be opened as they are -------------------------------------------------------

void OpenRows(std::vector<Row>& rows) {
  struct Case {
    const char* name;
    std::function<void(const std::string& dir)> damage;
  };
  const Case cases[] = {
      {"-shm is a directory", [](const std::string& d) {
         fs::remove(d + "/prefs.sqlite3-shm");
         fs::create_directory(d + "/prefs.sqlite3-shm");
       }},
      {"-wal is a directory", [](const std::string& d) {
         fs::remove(d + "/prefs.sqlite3-wal");
         fs::create_directory(d + "/prefs.sqlite3-wal");
       }},
      {"store is a directory",
       [](const std::string& d) {
         for (const char* f : {"/prefs.sqlite3", "/prefs.sqlite3-wal", "/prefs.sqlite3-shm"}) fs::remove(d + f);
         fs::create_directory(d + "/prefs.sqlite3");
       }},
      {"schema format byte 9",
       [](const std::string& d) {
         storage_test::Sql(d + "/prefs.sqlite3", "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;");
         std::string bytes = storage_test::ReadFile(d + "/prefs.sqlite3");
         if (bytes.size() > 44) bytes[44 + 3] = 9;
         storage_test::WriteFile(d + "/prefs.sqlite3", bytes);
       }},
      {"garbage store",
       [](const std::string& d) {
         // The journal first: pages in it would mask the garbage.
         storage_test::Sql(d + "/prefs.sqlite3", "PRAGMA wal_checkpoint(TRUNCATE); PRAGMA journal_mode=DELETE;");
         storage_test::WriteFile(d + "/prefs.sqlite3", std::string(8192, 'x'));
       }},
  };
  for (const Case& c : cases) {
    Row row(std::string("open: ") + c.name);
    storage_test::TempDir dir;
    Seed(dir.Path());
    c.damage(dir.Path());
    // First start: a purchase and what the screens say; second start: is the store usable again?
    const std::string first = InChild([&] {
      Game game(dir.Path());
      game.OpenShop();
      game.Buy("Lava");
      return game.ShopWord() + (game.StoreProblemSaid() ? " said=yes" : " said=no") +
             (game.InMemory() ? " memory" : " disk");
    });
    const std::string second = InChild([&] {
      Game game(dir.Path());
      return std::string(game.InMemory() ? "memory" : "disk") + (game.StoreProblemSaid() ? " said=yes" : " said=no");
    });
    const std::string after = Restart(dir.Path());
    ++row.runs;
    const bool confirmed = first.rfind("UNLOCKED! 500", 0) == 0;
    if (confirmed && after.rfind("500 lava", 0) != 0) ++row.lost;
    // In memory, or moved aside, without a word on screen.
    const bool moved = campaign::DamageKept(dir.Path());
    if ((first.find("memory") != std::string::npos || moved) && first.find("said=no") != std::string::npos)
      ++row.silent;
    row.note = "first: " + first + "; second start: " + second;
    rows.push_back(row);
  }
}

class StoreCampaign : public ::testing::Test {
 protected:
  void SetUp() override {
    savedAssets_ = AppPaths::AssetDir();
    AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
  }
  void TearDown() override { AppPaths::SetAssetDir(savedAssets_); }
  static void ExpectNone(const std::vector<Row>& rows, int Row::*count, const char* what) {
    for (const Row& r : rows) EXPECT_EQ(r.*count, 0) << r.name << ": " << what << "\n" << r.note;
  }
  std::string savedAssets_;
};

// The second game on a save is refused before it writes; the first keeps all it confirmed.
TEST_F(StoreCampaign, TwoGamesOnOneSaveLoseNothing) {
  std::vector<Row> rows;
  TwoInstanceRows(rows, 1);
  ExpectNone(rows, &Row::lost, "a confirmed win, purchase or toggle lost");
  for (const Row& r : rows) EXPECT_NE(r.note.find("B \"refused\""), std::string::npos) << r.note;
}

// A full disk or one I/O error at any store operation of a purchase or a toggle: whatever the screen
// confirmed is there after a restart.
TEST_F(StoreCampaign, AFailingDiskNeverLeavesAConfirmationTheStoreLost) {
  std::vector<Row> rows;
  FaultRows(rows);
  ExpectNone(rows, &Row::lost, "confirmed on screen, gone after a restart");
  for (const Row& r : rows) EXPECT_NE(r.note.find("NOT SAVED"), std::string::npos) << r.name << " never says so";
}

// One flipped bit in a protected value is logged and kept aside, and max-level comes back from the
// level records instead of 0.
TEST_F(StoreCampaign, DamagedProgressIsLoggedKeptAndRebuilt) {
  std::vector<Row> rows;
  DamageRows(rows);
  ExpectNone(rows, &Row::silent, "read wrongly without a log line");
  ExpectNone(rows, &Row::lost, "read wrongly and not kept aside");
  for (const Row& r : rows)
    if (r.name.find("max-level") != std::string::npos) {
      EXPECT_EQ(r.note.rfind("max-level=5 stars=15", 0), 0u) << r.note;
    }
}

// A journal that is no file is moved aside and the store kept; a store that stays unusable is moved
// aside with a word on screen; the next start uses the file again.
TEST_F(StoreCampaign, StoresUnusableAsTheyAreAreMovedAsideAndTheNextStartUsesTheFile) {
  std::vector<Row> rows;
  OpenRows(rows);
  ExpectNone(rows, &Row::lost, "confirmed on screen, gone after a restart");
  for (const Row& r : rows) {
    EXPECT_NE(r.note.find("second start: disk"), std::string::npos) << r.name << ": " << r.note;
    if (r.name.find("-shm") != std::string::npos) {
      EXPECT_EQ(r.note.rfind("first: UNLOCKED! 500", 0), 0u) << r.note;
    } else {
      EXPECT_NE(r.note.find("said=yes"), std::string::npos) << r.name << ": " << r.note;
    }
  }
}

// One I/O error while the store is made is tried again, not taken for a session in memory.
TEST_F(StoreCampaign, ATransientErrorAtOpenIsTriedAgain) {
  for (const int at : {1, 2, 3}) {
    storage_test::TempDir dir;
    const std::string out = InChild([&] {
      fault_vfs::Arm(fault_vfs::Fault::IoError, at, false);
      std::unique_ptr<PrefsStore> store = PrefsStore::Open(dir.Path());
      const bool failed = fault_vfs::Current().failed > 0;
      fault_vfs::Disarm();
      return std::string(failed ? "failed " : "clean ") + (store->InMemory() ? "memory" : "disk") + " " +
             std::to_string(store->GetInt("max-level"));
    });
    EXPECT_EQ(out, "failed disk 0") << "EIO at operation " << at;
  }
}

TEST_F(StoreCampaign, DISABLED_Table) {
  std::vector<Row> rows;
  TwoInstanceRows(rows, 5);
  FaultRows(rows);
  DamageRows(rows);
  OpenRows(rows);
  Print(rows);
}

}  // namespace
