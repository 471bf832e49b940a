// zorblux-sim sheet: a chapter's twelve levels side by side in one PNG, each drawn as `render` draws
// it (in a process of its own) with its number underneath, for a designer's overview.
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/store/app_paths.h"
#include "platform/base/log.h"
#include "platform/render/render_surface.h"
#include "round/constants.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"

namespace {

// Builds one picture from twelve separate runs of this same program. Each level whose file exists
// is rendered by a child process into a scratch directory, and the resulting PNG is pasted into
// its cell of the sheet. A level that has no file, or whose render or paste fails, costs only its
// own cell: the loop goes on and the sheet is still saved. The exit status is 0 only when all
// twelve were drawn, so a saved sheet can come with status 1.
constexpr const char* kSynopsis = "zorblux-sim sheet --chapter N --out FILE.png [--cell WxH] [--paths]";
constexpr const char* kUsage =
    "Usage: zorblux-sim sheet --chapter N --out FILE.png [--cell WxH] [--paths]\n"
    "  Draws the twelve levels of chapter N (levels 12N-11 to 12N) as `zorblux-sim render` draws them,\n"
    "  four to a row, each WxH pixels (default 180x320) with its number underneath. --paths draws the\n"
    "  moving paths' guides. A level that is missing or refused gets a grey cell saying so.\n";

constexpr int kColumns = 4;
constexpr int kLevelsPerChapter = 12;
constexpr int kGap = 12;
constexpr int kLabelHeight = 30;
constexpr SDL_Color kBackground{24, 26, 40, 255};
constexpr SDL_Color kEmpty{70, 72, 86, 255};
constexpr SDL_Color kText{235, 235, 245, 255};

// Wraps text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again, so it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// The path of this program, to run `render` in a process of its own for each level.
std::string Self() {
  char buffer[PATH_MAX];
  // readlink adds no terminator, so one byte of the buffer is held back for the one written below.
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // Covers an error (-1) as well as an empty result; the caller takes the empty string as a reason
  // to stop.
  if (n <= 0) return {};
  buffer[n] = '\0';
  return buffer;
}

}  // namespace

int RunSheetCommand(int argc, char** argv) {
  std::optional<std::int32_t> chapter;
  std::optional<std::string> out;
  int cellWidth = 180, cellHeight = 320;
  bool paths = false;
  SimOptions parser("sheet", kSynopsis, kUsage);
  parser.Integer("--chapter", chapter, 1, 1000)
      .Text("--out", out)
      .Size("--cell", cellWidth, cellHeight, 16, 1080)
      .Flag("--paths", paths);
  if (const auto exit = parser.Parse(argc, argv)) return *exit;
  if (!chapter) return parser.Fail("--chapter N is required");
  if (!out) return parser.Fail("--out FILE.png is required");

  const std::string self = Self();
  ScratchDir scratch;
  if (self.empty() || scratch.Path().empty()) {
    std::fprintf(stderr, "zorblux-sim sheet: cannot run render (no program path or scratch directory)\n");
    return 1;
  }
  // Rounds up, so a last row that is only partly filled would still get its space: (12 + 4 - 1) /
  // 4 = 3.
  const int rows = (kLevelsPerChapter + kColumns - 1) / kColumns;
  // Gaps run around the outside as well as between cells, hence one more than the columns or rows.
  // With 180x320 cells the sheet is 4 * 180 + 5 * 12 = 780 wide and 3 * 350 + 4 * 12 = 1098 high.
  RenderSurface sheet(kColumns * cellWidth + (kColumns + 1) * kGap, rows * (cellHeight + kLabelHeight) + (rows + 1) * kGap);
  if (!sheet.Ok()) return 1;
  sheet.Fill({0, 0, sheet.Width(), sheet.Height()}, kBackground);

  int drawn = 0;
  for (int i = 0; i < kLevelsPerChapter; ++i) {
    // Levels count from 1 across chapters: chapter 2 starts at 1 * 12 + 0 + 1 = 13 and ends at 24.
    const int level = (*chapter - 1) * kLevelsPerChapter + i + 1;
    // The row step includes the label strip, the column step does not. At the default size, i = 5
    // is column 1, row 1, so x = 12 + 192 = 204 and y = 12 + 362 = 374.
    const SDL_Rect cell{kGap + (i % kColumns) * (cellWidth + kGap), kGap + (i / kColumns) * (cellHeight + kLabelHeight + kGap),
                        cellWidth, cellHeight};
    const std::string file = AppPaths::AssetDir() + "/" + std::string(Constants::PATH_LEVELS) + std::to_string(level) + ".json";
    const std::string picture = scratch.Path() + "/level" + std::to_string(level) + ".png";
    std::string label = "Level " + std::to_string(level);
    bool ok = false;
    if (!std::filesystem::exists(file)) {
      label += " (missing)";
    } else {
      // The child's stdout is dropped so that only the summary below appears there; its stderr
      // still shows why a level was refused.
      const std::string command = Quoted(self) + " render --level " + std::to_string(level) + " --size " +
                                  std::to_string(cellWidth) + "x" + std::to_string(cellHeight) + (paths ? " --paths" : "") +
                                  " --data-dir " + Quoted(scratch.Path()) + " --out " + Quoted(picture) + " >/dev/null";
      const int status = std::system(command.c_str());
      // The exit code has meaning only after a normal exit, and the picture is pasted only once
      // the child reports success, so the order of these tests matters.
      ok = WIFEXITED(status) && WEXITSTATUS(status) == 0 && sheet.Paste(picture, cell);
      if (!ok) label += " (refused)";
    }
    if (ok) {
      ++drawn;
    } else {
      sheet.Fill(cell, kEmpty);
    }
    sheet.Label(label, cell.x + cellWidth / 2, cell.y + cellHeight + 4, 18, kText);
  }
  if (!sheet.SavePng(*out)) return 1;
  std::printf("%s: chapter %d, %d of %d levels drawn\n", out->c_str(), *chapter, drawn, kLevelsPerChapter);
  return drawn == kLevelsPerChapter ? 0 : 1;
}
