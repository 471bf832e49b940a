/*
 * Picks the new pieces of a level, draws each from its template's sprites and pops the card in.
 * ShowForLevel fills queued_ and shows the first entry; Update takes the next entry at each press
 * and hides the card once the queue is empty. Show does the drawing: it collects the sprites,
 * limits the placed shape, scales it to the picture and restarts the pop-in. Shown stays true from
 * one card to the next, so a caller can poll it until the whole queue is done.
 */
#include "screens/piece_card.h"

#include <algorithm>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "menus/splash_screen.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "round/constants.h"
#include "round/game_session.h"
#include "round/round_state.h"
#include "storage/game_settings.h"

namespace {

struct SpriteLayer {
  std::string sprite;
  Vec2 size{1, 1};  // world units, as the template draws it
  Color color = Color::White();
};

// Goes depth first, a node's own renderers before its children's, so the first entry of out is the
// one Show measures as the body. A missing or malformed size keeps 1 by 1.
void ReadRenderers(const nlohmann::json& node, std::vector<SpriteLayer>& out) {
  const auto components = node.find("components");
  if (components != node.end() && components->is_array())
    for (const nlohmann::json& c : *components) {
      if (!c.is_object() || c.value("type", "") != "SpriteRenderer") continue;
      const nlohmann::json fields = c.value("fields", nlohmann::json::object());
      SpriteLayer layer;
      layer.sprite = fields.value("sprite", "");
      if (const auto size = fields.find("size"); size != fields.end() && size->is_array() && size->size() == 2 &&
                                                 (*size)[0].is_number() && (*size)[1].is_number())
        layer.size = {(*size)[0].get<float>(), (*size)[1].get<float>()};
      if (const auto color = fields.find("color"); color != fields.end() && color->is_array() && color->size() == 4) {
        float v[4] = {1, 1, 1, 1};
        for (int i = 0; i < 4; ++i) v[i] = (*color)[i].is_number() ? (*color)[i].get<float>() : 1.0f;
        layer.color = {v[0], v[1], v[2], v[3]};
      }
      if (!layer.sprite.empty()) out.push_back(std::move(layer));
    }
  const auto children = node.find("children");
  if (children != node.end() && children->is_array())
    for (const nlohmann::json& child : *children)
      if (child.is_object()) ReadRenderers(child, out);
}

// The sprites an object of `kind` is drawn with in play, from its template: the body first.
std::vector<SpriteLayer> LayersOf(const std::string& kind) {
  // Stays empty for an empty kind or a template that cannot be used; Show then takes a 1 by 1 body
  // and switches every picture off.
  std::vector<SpriteLayer> layers;
  if (kind.empty()) return layers;
  const std::shared_ptr<const Template> t = Resources::LoadTemplate(std::string(Constants::PATH_OBJECTS) + kind);
  if (t && t->root && t->root->is_object()) ReadRenderers(*t->root, layers);
  return layers;
}

}  // namespace

const char* PieceCard::LineFor(Piece piece) {
  switch (piece) {
    case Piece::Obstacle: return "Obstacles bounce the ball back: each bounce costs one.";
    case Piece::Brick: return "Bricks break when the ball hits them.";
    case Piece::Brick2: return "This brick takes two hits to break.";
    case Piece::Brick3: return "This brick takes three hits to break.";
    case Piece::Hole: return "Holes swallow the ball: keep clear.";
    case Piece::Portal: return "Portals pass the ball on to their partner.";
    case Piece::Slider: return "Some pieces slide to and fro: time your shot.";
    case Piece::Circler: return "Some pieces circle round: time your shot.";
  }
  return "";
}

bool PieceCard::ShowForLevel() {
  GameSession& session = GameSession::Of(world());
  // The flag is cleared even when a later test declines the card, so one opening is considered
  // only once.
  if (!std::exchange(session.openedByPlayer, false)) return false;  // a restart, a replay, a tool
  const GameValue& values = session.round.values;
  if (!values.Source.IsMainGame() || values.LevelOrder <= 1) return false;
  if (const RoundState* stage = RoundState::Live(world()); stage != nullptr && stage->IsReplay()) return false;
  queued_ = world().System<PieceDebuts>().On(values.LevelOrder, Constants::MAX_LEVEL);
  if (queued_.empty()) return false;
  // Copied, because the erase below would leave a reference to the front invalid.
  const PieceDebut first = queued_.front();
  queued_.erase(queued_.begin());
  Show(first);
  return true;
}

void PieceCard::Show(const PieceDebut& debut) {
  if (Text* text = line.Get()) text->text = LineFor(debut.piece);
  const std::vector<SpriteLayer> layers = LayersOf(debut.kind);
  // Shaped as the level places it (a long brick is long), its longer side filling the picture; the
  // template's other sprites keep their size against the body.
  const Vec2 body = layers.empty() ? Vec2{1, 1} : layers.front().size;
  Vec2 placed = debut.size.x > 0.0f && debut.size.y > 0.0f ? debut.size : body;
  // A wall of bricks stays a brick: at most kLongest times as long as it is wide.
  if (placed.x > placed.y * kLongest) placed.y = placed.x / kLongest;
  // A 1 by 6 wall becomes 2 by 6 here, and the line above turns 6 by 1 into 6 by 2. At most one of
  // the two lines changes the shape.
  if (placed.y > placed.x * kLongest) placed.x = placed.y / kLongest;
  // Stretch turns the body into the placed shape: a 2 by 1 body placed as 4 by 1 gets (2, 1).
  // Every layer takes the same stretch, and the 0.01 floors prevent a division by zero.
  const Vec2 stretch{placed.x / std::max(body.x, 0.01f), placed.y / std::max(body.y, 0.01f)};
  const float unit = kPictureSide / std::max({placed.x, placed.y, 0.01f});
  for (std::size_t i = 0; i < pictureLayers.size(); ++i) {
    Image* image = pictureLayers[i].Get();
    if (image == nullptr) continue;
    // Images beyond the layers are switched off, or parts of the previous piece would remain;
    // layers beyond the images are not drawn.
    const bool used = i < layers.size();
    image->gameObject()->SetActive(used);
    if (!used) continue;
    image->sprite = layers[i].sprite;
    image->color = layers[i].color;
    const Vec2 size{layers[i].size.x * stretch.x * unit, layers[i].size.y * stretch.y * unit};
    if (auto* rect = image->GetComponent<RectTransform>()) rect->SetSizeDelta(size);
  }
  if (GameObject* card = cardObj.Get()) card->SetActive(true);
  // Update compares against this frame, and the pop-in starts over for each card, including one
  // that follows another.
  shownFrame_ = world().Clock().frameCount;
  shownFor_ = 0.0f;
  popping_ = !GameSettings::StoredReducedMotion();
  if (GameObject* b = box.Get()) b->SetLocalScale(popping_ ? Vec3{kPopFrom, kPopFrom, 1} : Vec3{1, 1, 1});
}

// Read from the node itself, so there is no separate flag that could disagree with what is on
// screen.
bool PieceCard::Shown() const {
  const GameObject* card = cardObj.Get();
  return card != nullptr && card->ActiveSelf();
}

void PieceCard::Hide() {
  if (GameObject* card = cardObj.Get()) card->SetActive(false);
}

void PieceCard::Update() {
  if (!Shown()) return;
  World& w = world();
  // The press that filled the loading bar can still be seen in the frame the card appears; without
  // the frame test it would put the card away unseen. It also stops one press from passing two
  // cards.
  if (w.Clock().frameCount > shownFrame_ && SplashScreen::SkipAsked(w)) {
    if (queued_.empty()) {
      Hide();
      return;
    }
    const PieceDebut next = queued_.front();
    queued_.erase(queued_.begin());
    Show(next);
    return;
  }
  if (!popping_) return;
  // Unscaled time keeps the pop-in at its length whatever the game's time scale.
  shownFor_ += Time::UnscaledDeltaTime();
  const float t = std::min(1.0f, shownFor_ / kPopSeconds);
  // Halfway, t = 0.5 gives 0.75, so the scale is 0.85 + 0.15 * 0.75 = 0.9625.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);  // quick, then settling
  const float scale = kPopFrom + (1.0f - kPopFrom) * eased;
  if (GameObject* b = box.Get()) b->SetLocalScale({scale, scale, 1});
  // Cleared only after t has reached 1 and the scale of exactly 1 has been set, so the box never
  // stops short.
  popping_ = t < 1.0f;
}

void PieceCard::ReadFields(FieldReader& reader) {
  reader.Read("cardObj", cardObj);
  reader.Read("box", box);
  reader.Read("picture", picture);
  reader.Read("line", line);
}
