#pragma once
// The result screens' share button: composes a short message about the level just played (stars,
// time and level after a win, the level after a loss) with the download link, and opens the
// microblog's composition page with it filled in. The game never learns whether it was posted.
#include <cstdint>
#include <string>
#include <string_view>

#include "menus/click_binding.h"
#include "platform/core/component.h"

class BtnSocial : public Component {
 public:
  /// Settings key of the composition address (scheme, host and /intent/tweet).
  static constexpr std::string_view kComposeUrlSetting = "SHARE_COMPOSE_URL";

  std::string function;  // "twitter" shares; every other value does nothing

  void Awake() override;
  void Start() override;
  /// The button's click: for "twitter", opens ShareLink() of the current result.
  void OnClick();

  /// The win text for a game with no download link: the challenge without "Download ... {3}".
  static constexpr std::string_view kSharingWithoutLink =
      "I got {0} star(s) with only {1:0.00}s to pass level {2} in #Zorblux. Can you beat me?";

  /// The share text: the loss template for `star` <= 0 (level, link), else the win template (stars,
  /// `time` seconds + 0.009 with two decimals, level, link). With an empty `downloadUrl` the win
  /// reads kSharingWithoutLink and the loss ends at its question.
  static std::string ShareMessage(std::int32_t star, float time, std::int32_t level, std::string_view downloadUrl);
  /// The same with the level as a text: a pack's level is named with its pack (LevelSource::ShareName).
  static std::string ShareMessage(std::int32_t star, float time, const std::string& level, std::string_view downloadUrl);
  /// The link to open: `composeUrl` + "?text=" + the escaped message. "" when `composeUrl` is empty.
  static std::string ShareLink(std::int32_t star, float time, std::int32_t level, std::string_view composeUrl,
                               std::string_view downloadUrl);
  static std::string ShareLink(std::int32_t star, float time, const std::string& level, std::string_view composeUrl,
                               std::string_view downloadUrl);
  /// ShareLink with the composition address and download link of the settings file.
  static std::string ShareLink(std::int32_t star, float time, std::int32_t level);
  /// Escapes UTF-8 text for a query value: space as "+", control bytes, bytes above 0x7E and the
  /// reserved marks as "%" and two lower-case hex digits; letters, digits and ( ) * - . _ ~ pass.
  static std::string EscapeURL(std::string_view text);
  /// `value` with exactly two decimals, rounded the way the share text's "0.00" pattern rounds a
  /// single-precision number: to 7 significant digits first, then half away from zero.
  static std::string FormatTwoDecimals(float value);

  /// "function".
  void ReadFields(FieldReader& reader) override;

 private:
  ClickBinding click_;
};
