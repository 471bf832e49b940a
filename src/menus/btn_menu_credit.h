#pragma once
// The credits panel of the main menu: closes back to the menu and opens its four links (the store
// page for rating, the social page, the microblog page, the maker's web site) in the browser. A link
// left empty in the settings has no button: its button is hidden rather than leading nowhere.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/base/object_ref.h"

class BtnMenuCredit : public Component {
 public:
  std::vector<Ref<GameObject>> relatedObjects;  // shown again when the credits close
  std::string rateUrl;
  std::string facebookUrl;
  std::string twitterUrl;
  std::string webUrl;
  // The buttons of the four links, each shown only while its link is set (any may be empty).
  Ref<GameObject> rateButton;
  Ref<GameObject> facebookButton;
  Ref<GameObject> twitterButton;
  Ref<GameObject> webButton;

  void Awake() override;
  /// Shows each link's button if its link is set and hides it if not.
  void ShowLinkButtons();

  /// Shows every object of relatedObjects in order, then hides the panel.
  void ExitCredit();
  /// Hides the panel only; relatedObjects stay as they are.
  void OnBackClicked();
  void RateClicked();
  void FacebookClicked();
  void TwitterClicked();
  void WebClicked();

  /// "rateUrl", "facebookUrl", "twitterUrl", "webUrl".
  void ReadFields(FieldReader& reader) override;

 private:
  static void Open(const std::string& url, const char* what);
};
