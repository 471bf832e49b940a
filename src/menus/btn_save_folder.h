#pragma once
// The credits panel's way to the save folder (the data directory): its click hands the folder to the
// desktop's opener as a file:// link, never to a shell.
#include <string>
#include <string_view>

#include "platform/core/component.h"

class BtnSaveFolder : public Component {
 public:
  std::string folder;  // made absolute when opened

  /// "file://" and the path, each byte outside the path's plain characters percent-encoded.
  static std::string FileUrl(std::string_view path);
  /// Opens `folder`; false (and one log line) when there is none or the opener refused.
  bool OnClick();

  /// "folder".
  void ReadFields(FieldReader& reader) override;
};
