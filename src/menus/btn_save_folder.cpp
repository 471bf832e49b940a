/*
 * Turns the save folder's path into a file link and hands it to Toast, together with the plain
 * path.
 */
#include "menus/btn_save_folder.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "platform/core/component_registry.h"
#include "platform/base/log.h"
#include "menus/toast.h"
#include "platform/core/world.h"

std::string BtnSaveFolder::FileUrl(std::string_view path) {
  std::string url = "file://";
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // The percent sign is not plain, so a folder really named "a%20b" becomes "a%2520b" and
    // decodes back to its own name. Slashes stay, as they separate the folders.
    const bool plain = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
                       c == '/' || c == '-' || c == '_' || c == '.' || c == '~';
    if (plain) {
      url += c;
    } else {
      // Room for the percent sign, two hex digits and the closing null: a space gives "%20".
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
      url += escaped;
    }
  }
  return url;
}

bool BtnSaveFolder::OnClick() {
  if (folder.empty()) {
    Log::Warning("Save folder: no folder to open");
    return false;
  }
  // A file:// link needs the whole path; --data-dir may have given a relative one.
  std::error_code error;
  const std::filesystem::path whole = std::filesystem::absolute(folder, error);
  // Normalising works on the text alone: "/home/a/../b" becomes "/home/b". If no absolute path can
  // be made, the folder is used as given.
  const std::string path = error ? folder : whole.lexically_normal().string();
  return Toast::OpenOrTell(world(), FileUrl(path), path);
}

void BtnSaveFolder::ReadFields(FieldReader& reader) { reader.Read("folder", folder); }
