#pragma once
// The card that opens a level of the game's own set which brings a new piece, when the player opened
// it (level select, the win panel's next level): the piece drawn as in play and one line on it. It
// shows once the loading bar is full and the level waits in Loading until any press, key or
// controller button puts it away (that press does nothing else). It pops in, unless reduced motion is
// set. Level 1 has none: its tutorial hand teaches it.
#include <cstdint>
#include <vector>

#include "levels/piece_debuts.h"
#include "platform/base/object_ref.h"
#include "platform/core/component.h"

class Image;
class RectTransform;
class Text;

class PieceCard : public Component {
 public:
  static constexpr float kPopSeconds = 0.25f;  // real seconds the card grows in
  static constexpr float kPopFrom = 0.85f;     // the box's scale as it starts
  static constexpr float kPictureSide = 200.0f;  // canvas units the piece's longer side is drawn
  static constexpr float kLongest = 3.0f;        // the picture's longest side to its shortest, at most

  Ref<GameObject> cardObj;                // the card and the backdrop that takes every press; hidden
  Ref<GameObject> box;                    // what pops in
  Ref<RectTransform> picture;             // holds the piece's pictures, centred
  std::vector<Ref<Image>> pictureLayers;  // one a sprite of the piece's template, in its order
  Ref<Text> line;

  /// The line of `piece`, in English (labels are drawn in the player's language).
  static const char* LineFor(Piece piece);

  /// Shows the card of the first piece new on the level in play, when the card is due: the player
  /// opened a level of the game's own set other than the first, no replay waits, and the level brings
  /// a piece. Clears the session's openedByPlayer. True when shown.
  bool ShowForLevel();
  /// The card of `debut`, now.
  void Show(const PieceDebut& debut);
  /// Still up (the next piece of the same level follows the first one put away).
  bool Shown() const;

  /// A press after the frame the card showed puts it away; the pop-in.
  void Update() override;

  /// "cardObj", "box", "picture", "line".
  void ReadFields(FieldReader& reader) override;

 private:
  void Hide();

  std::vector<PieceDebut> queued_;
  std::uint64_t shownFrame_ = 0;
  float shownFor_ = 0.0f;  // real seconds
  bool popping_ = false;
};
