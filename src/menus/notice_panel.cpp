/*
 * Builds a scrolling text panel and keeps a window of 28 rows over a longer list of lines. Create
 * lays out the nodes hidden; activating the root runs OnEnable, which fills lines_ through
 * LoadNotice and SetNotice the first time and rewinds to the top after that. Keys, wheel, arrow
 * buttons and drags end in Scroll, which clamps first_ and calls Show to rewrite the rows and
 * place the thumb. Rows and lines are thus tied together by first_ alone: row i shows line first_
 * + i.
 */
#include "menus/notice_panel.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/base/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "menus/scene_ui.h"

namespace {

using scene_ui::FullNode;
using scene_ui::Label;
using scene_ui::Node;
using scene_ui::Picture;
using scene_ui::kCentre;
using scene_ui::kGold;
using scene_ui::kTop;
using scene_ui::kTopRight;

// 28 rows of 44 units make 1232, so the text runs from -200 to -1432 in a box 1620 high. More rows
// or a greater kLineHeight must still fit above the box's lower edge.
constexpr int kRows = 28;
constexpr float kBoxWidth = 980.0f;
constexpr float kBoxHeight = 1620.0f;
constexpr float kTextTop = -200.0f;      // from the box's top
constexpr float kTextWidth = 800.0f;
// The text spans -450 to 350 across the box, and the 110-wide arrows at kColumnX start at 355, so
// widening either one makes them overlap.
constexpr float kTextX = -50.0f;         // centre of the text area from the box's centre
constexpr float kColumnX = 410.0f;       // arrows and scroll bar, from the box's centre
// The ends stay 15 units clear of the arrow buttons: the upper one, centred at -240, ends at -295
// and the lower one, centred at -1390, starts at -1335.
constexpr float kTrackTop = -310.0f, kTrackBottom = -1320.0f;
constexpr Color kBody{1.0f, 1.0f, 1.0f, 0.85f};

GameObject* ArrowButton(World& world, const char* name, GameObject* box, float y, const char* caption) {
  return scene_ui::MakeButton(world, name, box, kTop, {kColumnX, y}, {110, 110}, {.caption = caption, .captionSize = 56});
}

// Climbs all the way to the top without stopping at the first hit, so with nested canvases the
// outermost one wins; nullptr if there is none.
Canvas* RootCanvasOf(const GameObject& node) {
  Canvas* root = nullptr;
  for (const GameObject* o = &node; o != nullptr; o = o->Parent())
    if (Canvas* c = o->GetComponent<Canvas>()) root = c;
  return root;
}

}  // namespace

NoticePanel* NoticePanel::Create(World& world, GameObject* canvas) {
  // The credits stay out of sight behind the text.
  const scene_ui::Panel shape = scene_ui::MakePanel(world, "NoticePanel", canvas,
                                                    {.boxSize = {kBoxWidth, kBoxHeight},
                                                     .backdrop = {0.03f, 0.04f, 0.15f, 0.97f},
                                                     .title = "LICENSES",
                                                     .titleTop = -100,
                                                     .titleBox = {700, 110}});
  GameObject* root = shape.root;
  GameObject* box = shape.box;
  root->SetActive(false);  // hidden from the start, so the notice is read only when first opened

  auto* panel = root->AddComponent<NoticePanel>();
  // The centre lies half the area's height below kTextTop: -200 - 616 = -816.
  GameObject* area = Node(world, "Text", box, kTop, {kTextX, kTextTop - kRows * kLineHeight / 2},
                          {kTextWidth, kRows * kLineHeight});
  for (int i = 0; i < kRows; ++i) {
    // The half line centres each row in its slot: row 0 sits at -22, row 27 at -1210.
    GameObject* row = Node(world, "Line" + std::to_string(i), area, kTop,
                           {0, -kLineHeight * (static_cast<float>(i) + 0.5f)}, {kTextWidth, kLineHeight});
    Text* text = Label(row, "", kFontSize, kBody);
    text->alignment = TextAnchor::MiddleLeft;
    panel->rows.emplace_back(text);
  }

  GameObject* track = Node(world, "Track", box, kTop, {kColumnX, (kTrackTop + kTrackBottom) / 2},
                           {14, kTrackTop - kTrackBottom});
  Picture(track, "", {1.0f, 1.0f, 1.0f, 0.12f}, false);
  GameObject* thumb = Node(world, "Thumb", track, kTop, {0, 0}, {14, 100});
  Picture(thumb, "", {0.54f, 0.49f, 1.0f, 0.9f}, false);
  panel->track = track;
  panel->thumb = thumb;

  auto scrollOn = [panel](GameObject* button, int lines) {
    // The listener looks the panel up through a Ref at each click and does nothing once that is
    // null. A step of kRows - 2 = 26 lines keeps two lines of the previous page in view.
    button->GetComponent<Button>()->onClick.AddListener(panel, [ref = Ref<NoticePanel>(panel), lines] {
      if (NoticePanel* p = ref.Get()) p->Scroll(lines);
    });
  };
  scrollOn(ArrowButton(world, "BtnUp", box, -240, "\xe2\x86\x91"), -(kRows - 2));  // "↑": a page up
  scrollOn(ArrowButton(world, "BtnDown", box, -1390, "\xe2\x86\x93"), kRows - 2);  // "↓"

  GameObject* close =
      scene_ui::MakeButton(world, "BtnClose", box, kTopRight, {-90, -90}, {140, 140}, {.caption = "X", .captionSize = 28});
  // Closing only deactivates the root; lines_ stays laid out, so opening again needs no second
  // read.
  close->GetComponent<Button>()->onClick.AddListener(root, [ref = Ref<GameObject>(root)] {
    if (GameObject* r = ref.Get()) r->SetActive(false);
  });
  return panel;
}

GameObject* NoticePanel::MakeOpenButton(World& world, GameObject* parent, Vec2 anchor, Vec2 position,
                                        NoticePanel* panel) {
  GameObject* node = scene_ui::MakeButton(world, "BtnLicenses", parent, anchor, position, {440, 119},
                                          {.sprite = "button-wide", .caption = "LICENSES", .captionSize = 44});
  // `panel` must not be null here. The click activates the panel's root, and OnEnable does the
  // rest.
  GameObject* target = panel->gameObject();
  node->GetComponent<Button>()->onClick.AddListener(target, [ref = Ref<GameObject>(target)] {
    if (GameObject* t = ref.Get()) t->SetActive(true);
  });
  return node;
}

const char* NoticePanel::FallbackText() {
  return "The list of the libraries and fonts Zorblux uses, with their licences, was not found.\n\n"
         "It comes with the game as THIRD_PARTY_NOTICES.md (in share/doc/zorblux and in the game's "
         "assets, Legal). Each library's licence is also in /usr/share/doc/PACKAGE/copyright.";
}

std::string NoticePanel::LoadNotice() {
  std::optional<std::string> text = Resources::LoadText(kNoticePath);
  // An empty file counts as missing, since it would otherwise open a blank panel.
  if (!text || text->empty()) {
    Log::Error("Third-party notice \"" + std::string(kNoticePath) + "\" missing or empty; showing where the licences are");
    return FallbackText();
  }
  return *text;
}

void NoticePanel::SetNotice(std::string_view text) {
  lines_ = NoticeLines(text, kLineWidth);
  // Set here rather than in OnEnable, so a text given before the first opening is kept and the
  // file is not read over it.
  loaded_ = true;
  first_ = 0;
  Show();
}

int NoticePanel::LastFirstLine() const {
  // Both sizes become int before the subtraction, as an unsigned difference would wrap when the
  // text is shorter than the rows. 100 lines give 72, 10 lines give 0.
  return std::max(0, static_cast<int>(lines_.size()) - static_cast<int>(rows.size()));
}

void NoticePanel::Scroll(int lines) {
  const int next = std::clamp(first_ + lines, 0, LastFirstLine());
  if (next == first_) return;
  first_ = next;
  Show();
}

void NoticePanel::OnEnable() {
  if (!loaded_) {
    SetNotice(LoadNotice());
  } else {
    first_ = 0;
    Show();
  }
}

void NoticePanel::Update() {
  World& w = world();
  int lines = 0;
  if (w.GetKeyDown(Key::Down)) ++lines;
  if (w.GetKeyDown(Key::Up)) --lines;
  // Keys and wheel add up within a frame. A wheel value of 1 gives -3 lines; one that rounds to 0
  // does not scroll.
  lines -= static_cast<int>(std::lround(w.Wheel().y)) * kWheelLines;  // turned away: back up the text
  if (lines != 0) Scroll(lines);
}

float NoticePanel::CanvasY(Vec2 screen) const {
  const Canvas* canvas = RootCanvasOf(*gameObject());
  // The result must grow upwards, as OnPointerDrag counts a rise as moving down the text. Without
  // a canvas the negated screen value stands in, unscaled.
  return canvas != nullptr ? canvas->ScreenToCanvas(screen).y : -screen.y;
}

void NoticePanel::OnPointerDown(const PointerEvent& e) {
  dragStartY_ = CanvasY(e.screen);
  dragStartFirst_ = first_;
}

void NoticePanel::OnPointerDrag(const PointerEvent& e) {
  // Pushing the text up shows what lies below, line by line.
  const int moved = static_cast<int>(std::lround((CanvasY(e.screen) - dragStartY_) / kLineHeight));
  Scroll(dragStartFirst_ + moved - first_);
}

void NoticePanel::Show() {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    Text* row = rows[i].Get();
    if (row == nullptr) continue;
    const std::size_t at = static_cast<std::size_t>(first_) + i;
    // Rows past the end of the text are blanked, so nothing of a longer text set earlier remains.
    const NoticeLine* line = at < lines_.size() ? &lines_[at] : nullptr;
    row->text = line != nullptr ? line->text : std::string();
    row->color = line != nullptr && line->kind == NoticeLine::Kind::Heading ? kGold : kBody;
  }
  // The thumb's length is the shown share of the text, its place how far down the view is.
  RectTransform* bar = thumb.Get() != nullptr ? thumb.Get()->GetComponent<RectTransform>() : nullptr;
  GameObject* trackNode = track.Get();
  if (bar == nullptr || trackNode == nullptr) return;
  trackNode->SetActive(LastFirstLine() > 0);
  const float length = kTrackTop - kTrackBottom;
  // At least 1, so an empty text doesn't divide by zero.
  const float total = static_cast<float>(std::max<std::size_t>(lines_.size(), 1));
  const float shown = std::min(1.0f, static_cast<float>(rows.size()) / total);
  // The floor of 40 units keeps the thumb visible for very long texts; it takes over beyond 707
  // lines.
  const float size = std::max(40.0f, length * shown);
  const int last = LastFirstLine();
  const float along = last > 0 ? static_cast<float>(first_) / static_cast<float>(last) : 0.0f;
  bar->SetSizeDelta({14, size});
  bar->SetAnchoredPosition({0, -size / 2 - along * (length - size)});
}
