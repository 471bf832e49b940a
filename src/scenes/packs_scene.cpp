/*
 * Builds two screens as object trees: a paged list of level packs, and paged grids of one pack's
 * level buttons. Both ask PackCatalog for the packs anew, hang their pages on the Content node
 * that MakeScroll prepares, and end by wiring the back key and the click sounds. The level screen
 * learns which pack to show from the id in GameValue's Source. Messages about refusals go through
 * GameValue's LevelRefusal to the label that AddPacksEntry makes, so that call comes before
 * anything that needs the label.
 */
#include "scenes/packs_scene.h"

#include <algorithm>
#include <string>
#include <vector>

#include "levels/pack_catalog.h"
#include "menus/back_key.h"
#include "menus/click_sounds.h"
#include "menus/hover_label.h"
#include "menus/scene_ui.h"
#include "platform/core/game_object.h"
#include "platform/core/language.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/grid_layout.h"
#include "platform/ui/image.h"
#include "platform/ui/paged_scroll.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "scenes/scene_buttons.h"
#include "screens/btn_watch_best.h"
#include "screens/pack_choice.h"
#include "screens/pack_level_button.h"
#include "screens/page_arrows.h"
#include "screens/refusal_notice.h"
#include "storage/utilities.h"

using namespace scene_ui;

namespace {
constexpr Vec2 kRowSize{940, 190};
// Decides both where a new page starts and a row's slot on it. The game's own row counts too, so
// the first page has room for four packs.
constexpr int kRowsPerPage = 5;
constexpr Vec2 kButtonSize{240, 240};
constexpr Color kReason{1.0f, 0.55f, 0.5f, 1.0f};
constexpr Color kQuiet{1.0f, 1.0f, 1.0f, 0.75f};

// A paging scroll between the title and the bottom bar, with its arrows; the pages go into Content.
PagedScroll* MakeScroll(World& world, GameObject* canvas) {
  GameObject* view = world.CreateGameObject("Scroll", canvas);
  auto* viewRect = view->AddComponent<RectTransform>();
  // Stretch fills the canvas, then the offsets pull the view in from its edges: 380 units at the
  // bottom and 300 at the top, where the title and the bottom controls sit.
  viewRect->Stretch();
  viewRect->offsetMin = {0, 380};
  viewRect->offsetMax = {0, -300};
  auto* scroll = view->AddComponent<PagedScroll>();
  scroll->content = FullNode(world, "Content", view);
  // The arrows are children of the canvas, not of the scroll's content, so turning a page does not
  // carry them along.
  GameObject* previous = MakeButton(world, "BtnPrevious", canvas, kLeft, {60, 0}, {100, 100}, {.caption = "<"});
  GameObject* next = MakeButton(world, "BtnNext", canvas, kRight, {-60, 0}, {100, 100}, {.caption = ">"});
  // One listener body serves both arrows; the step is captured per button, so from page 2 they ask
  // for pages 1 and 3. The scroll is held through a Ref and looked up at each press, so a press
  // after it is gone does nothing.
  for (auto [button, step] : {std::pair{previous, -1}, std::pair{next, +1}})
    button->GetComponent<Button>()->onClick.AddListener(scroll, [target = Ref<PagedScroll>(scroll), step] {
      if (PagedScroll* s = target.Get()) s->GoToPage(s->CurrentPage() + step);
    });
  auto* arrows = view->AddComponent<PageArrows>();
  arrows->scroll = scroll;
  arrows->previous = previous;
  arrows->next = next;
  return scroll;
}

// Under the title (the game's own level select, whose page dots lie below) or above the bottom.
Text* ReasonLabel(World& world, GameObject* canvas, bool underTitle) {
  // The node's name matters: BuildPackLevels finds this label again by "Reason". The place under
  // the title is half as high, hence the smaller type, 28 against 34.
  GameObject* node = underTitle ? Node(world, "Reason", canvas, kTop, {0, -225}, {1000, 100})
                                : Node(world, "Reason", canvas, kBottom, {0, 260}, {1000, 200});
  Text* text = Label(node, "", underTitle ? 28 : 34, kReason);
  node->SetActive(false);
  return text;
}

// A null pack stands for the game's own levels: the row is then named "Pack main" and its
// PackChoice keeps its default pack.
void PackRow(World& world, GameObject* page, int slot, const std::string& title, const std::string& line,
             const LevelPack* pack) {
  // Slot 0 lies at -110 and slot 4 at -110 - 4 * 215 = -970. Rows are 190 high, so a step of 215
  // leaves 25 between them.
  GameObject* row = MakeButton(world, "Pack " + (pack != nullptr ? pack->id : std::string("main")), page, kTop,
                               {0, -110.0f - static_cast<float>(slot) * 215.0f}, kRowSize, {.sprite = "button-wide"});
  Label(Node(world, "Title", row, kTop, {0, -60}, {880, 80}), title, 56);
  Label(Node(world, "Line", row, kBottom, {0, 50}, {880, 60}), line, 36, kQuiet);
  auto* choice = row->AddComponent<PackChoice>();
  // Assigned from the pack itself, not the pointer, which refers to an element of a vector local
  // to BuildPacksScene.
  if (pack != nullptr) choice->pack = *pack;
}

// A pack's line: who made it, its levels and the stars won of them, one whole sentence a language can
// reorder (a pack of one level has a sentence of its own).
std::string PackLine(const LevelPack& pack) {
  const std::string stars = std::to_string(PackCatalog::Stars(pack));
  // Three stars can be won per level, so a pack of 12 levels shows 36 as its most.
  const std::string most = std::to_string(3 * pack.levels.size());
  // The placeholders shift between the two sentences: here {1} is the stars won, below it is the
  // number of levels. A pack without levels takes the plural sentence.
  if (pack.levels.size() == 1) return TrFormat("by {0} \xc2\xb7 1 level \xc2\xb7 {1} / {2} stars", {pack.author, stars, most});
  return TrFormat("by {0} \xc2\xb7 {1} levels \xc2\xb7 {2} / {3} stars",
                  {pack.author, std::to_string(pack.levels.size()), stars, most});
}

// One level's button in its pack: the number, then stars and time once won, or the refused look.
void MakePackLevelButton(World& world, GameObject* grid, const PackLevel& level, const std::string& pack, Text* reason) {
  // The position stays at zero because the page's GridLayout arranges the cells.
  GameObject* node = Node(world, std::to_string(level.number), grid, kTop, {0, 0}, kButtonSize);
  Picture(node, "button-round");
  node->AddComponent<Button>();
  auto* button = node->AddComponent<PackLevelButton>();
  Image* refused = Picture(FullNode(world, "bgRefused", node), "button-round-locked", Color::White(), false);
  refused->SetEnabled(false);
  Label(Node(world, "lb", node, kCentre, {0, 45}, {220, 110}), std::to_string(level.number), 90);
  GameObject* stars = Node(world, "star", node, kCentre, {0, -25}, {200, 56});
  // Offsets of (n - 2) * 62 put the stars at -62, 0 and 62, centred on the node, with 8 between
  // pictures 54 wide.
  for (int n = 1; n <= 3; ++n)
    Picture(Node(world, std::to_string(n), stars, kCentre, {static_cast<float>(n - 2) * 62.0f, 0}, {54, 54}),
            "star-full", Color::White(), false);
  stars->SetActive(false);
  GameObject* time = Node(world, "time", node, kBottom, {0, 40}, {180, 52});
  Label(FullNode(world, "Text", time), "", 36);
  time->SetActive(false);
  // Takes the same spot and size as the time node, which starts hidden.
  if (!level.refusal.empty()) Label(Node(world, "Refused", node, kBottom, {0, 40}, {180, 52}), "REFUSED", 30, kReason);
  // Its best run, when one is kept, as on the game's own level buttons.
  GameObject* watch = MakeButton(world, "Watch", node, kTopRight, {-10, -10}, {90, 90}, {.icon = "icon-watch-replay"});
  GameObject* name = Node(world, "Name", watch, kBottom, {0, -30}, {280, 50});
  Label(name, "WATCH BEST", 34, kGold);
  name->SetActive(false);
  watch->AddComponent<HoverLabel>()->label = name;
  auto* best = watch->AddComponent<BtnWatchBest>();
  // A level number alone is ambiguous, since another pack can have the same one, so the pack's id
  // goes with it.
  best->level = level.number;
  best->pack = pack;
  // Wired last, when every part exists. The reason label is shared by all the buttons of the
  // screen, while the other parts belong to this button alone.
  button->order = level.number;
  button->refusal = level.refusal;
  button->bgRefused = refused;
  button->stars = stars;
  button->timeTrans = time;
  button->reasonLabel = reason;
}

}  // namespace

GameObject* AddPacksEntry(World& world, GameObject* canvas, bool reasonUnderTitle) {
  // Made first, because the notice below needs the label to write to.
  Text* reason = ReasonLabel(world, canvas, reasonUnderTitle);
  // On an object that stays active: the label itself is hidden until there is something to say.
  world.CreateGameObject("RefusalNotice", canvas)->AddComponent<RefusalNotice>()->label = reason;
  GameObject* button = MakeButton(world, "BtnPacks", canvas, {1.0f, 0.0f}, {-180, 90}, {300, 110},
                                  {.sprite = "button-wide", .caption = "PACKS", .captionSize = 46});
  // Captures nothing and asks for the current world when pressed, so the listener holds no
  // reference to the world it was built in.
  button->GetComponent<Button>()->onClick.AddListener(button, [] { World::Current().LoadScene(kPacksScene); });
  return button;
}

void BuildPacksScene(World& world) {
  MakeCamera(world);
  GameObject* canvas = MakeCanvas(world);
  GameObject* home = HomeButton(world, canvas);
  Label(Node(world, "Title", canvas, kTop, {0, -110}, {700, 120}), "LEVEL PACKS", 72);

  std::vector<std::string> problems;
  const std::vector<LevelPack> packs = PackCatalog::Find(PackCatalog::Folders(), problems);
  PagedScroll* scroll = MakeScroll(world, canvas);
  GameObject* page = nullptr;
  // One row more than there are packs, for the game's own levels. The loop therefore runs at least
  // once and the first page exists even with no pack installed.
  const std::size_t rows = packs.size() + 1;
  for (std::size_t i = 0; i < rows; ++i) {
    // Starts a page at rows 0, 5, 10 and so on, before the row that goes on it. Seven packs make
    // eight rows: five on "Page 1", three on "Page 2".
    if (i % kRowsPerPage == 0)
      page = FullNode(world, "Page " + std::to_string(i / kRowsPerPage + 1), scroll->content.Get());
    const int slot = static_cast<int>(i % kRowsPerPage);
    if (i == 0) {
      PackRow(world, page, slot, "ZORBLUX",
              TrFormat("{0} levels \xc2\xb7 {1} / {2} stars",
                       {std::to_string(Constants::MAX_LEVEL), std::to_string(Utilities::GetTotalStars()),
                        std::to_string(3 * Constants::MAX_LEVEL)}),
              nullptr);
      continue;
    }
    // Row 0 was the game's own, so row i shows pack i - 1.
    const LevelPack& pack = packs[i - 1];
    PackRow(world, page, slot, pack.title, PackLine(pack), &pack);
  }
  // How a pack gets here, and what kept one out.
  std::string hint = TrFormat("Add a pack: drop its folder or .zip into {0}, or run zorblux --install-pack PATH",
                              {PackCatalog::Folders().front()});
  // Each problem gets a line of its own under the hint; a single one is enough to turn the whole
  // text to the warning colour.
  for (const std::string& problem : problems) hint += "\n" + problem;
  Label(Node(world, "Hint", canvas, kBottom, {0, 200}, {1000, 300}), hint, 32, problems.empty() ? kQuiet : kReason);
  BackKey::Create(world, {home});
  SetClickSounds(*canvas);
}

void BuildPackLevels(World& world) {
  MakeCamera(world);
  GameObject* canvas = MakeCanvas(world);
  GameObject* home = HomeButton(world, canvas);
  AddPacksEntry(world, canvas, false);
  // Looked up by name because AddPacksEntry returns the button, not the label. The node is still
  // inactive at this point.
  Text* reason = canvas->FindChild("Reason")->GetComponent<Text>();

  // The pack is read again as it is opened: a pack changed or removed since is seen as it now is.
  std::string error;
  std::optional<LevelPack> pack;
  std::vector<std::string> problems;
  // Goes through the whole list without stopping, so if two packs shared an id the later one would
  // be taken. The problems are collected because Find asks for them, but are not shown on this
  // screen.
  for (LevelPack& found : PackCatalog::Find(PackCatalog::Folders(), problems))
    if (found.id == GameValue::Current().Source.pack) pack = std::move(found);
  if (!pack) {
    Label(Node(world, "Title", canvas, kTop, {0, -110}, {700, 120}), "LEVEL PACK", 72);
    // Said by the notice as the scene starts, as a refused level is.
    GameValue::Current().LevelRefusal = TrFormat("The pack '{0}' is no longer installed", {GameValue::Current().Source.pack});
    // Comes after the message above, which still reads the pack's id from Source.
    PackCatalog::Select(nullptr);
    BackKey::Create(world, {home});
    SetClickSounds(*canvas);
    return;
  }
  // The address is that of a local, so it must not be relied on after this function returns.
  PackCatalog::Select(&*pack);
  Label(Node(world, "Title", canvas, kTop, {0, -110}, {760, 120}), pack->title, 64);
  Label(Node(world, "Author", canvas, kTop, {0, -200}, {1000, 60}), PackLine(*pack), 36, kQuiet);

  const std::vector<PackLevel> levels = PackCatalog::ReadLevels(*pack);
  PagedScroll* scroll = MakeScroll(world, canvas);
  GameObject* grid = nullptr;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    // Pages are cut by position in the list, not by level number, so a gap in the numbering leaves
    // no empty cell. The first pass always makes a grid, so it is set before a button needs it.
    if (i % Constants::CHAPTER_DIVIDE_FACTOR == 0) {
      GameObject* page = FullNode(world, "Page " + std::to_string(i / Constants::CHAPTER_DIVIDE_FACTOR + 1),
                                  scroll->content.Get());
      grid = FullNode(world, "Grid", page);
      auto* layout = grid->AddComponent<GridLayout>();
      // Three cells of 240 with two gaps of 50 make a grid 820 wide.
      layout->columns = 3;
      layout->cellSize = kButtonSize;
      layout->spacing = {50, 40};
      layout->paddingTop = 20;
    }
    MakePackLevelButton(world, grid, levels[i], pack->id, reason);
  }
  // The first refused level says why at once; pressing another shows its own reason.
  const auto refused = std::find_if(levels.begin(), levels.end(), [](const PackLevel& l) { return !l.refusal.empty(); });
  // A message already waiting, such as the one for a level just asked for, is kept; the first
  // refused level speaks only when there is none.
  if (refused != levels.end() && GameValue::Current().LevelRefusal.empty()) GameValue::Current().LevelRefusal = refused->refusal;
  // Replaces whatever message was waiting. With no levels the loop above made no page, so this
  // text is what explains the empty screen.
  if (levels.empty()) GameValue::Current().LevelRefusal = "The pack holds no level files (level1.json, level2.json, ...)";
  BackKey::Create(world, {home});
  SetClickSounds(*canvas);
}

// Registered under the same name the PACKS button loads. BuildPackLevels gets no scene name here;
// it is called by whoever builds level select.
void RegisterPacksScene(World& world) { world.RegisterScene(kPacksScene, BuildPacksScene); }
