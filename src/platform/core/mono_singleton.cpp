/*
 * Turns a type_info into a bare class name by demangling, then cutting scope qualifiers that
 * precede the first '<', so "game::Pool<ns::Item>" gives "Pool<ns::Item>".
 */
#include "platform/core/mono_singleton.h"

std::string ShortTypeName(const std::type_info& type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = (status == 0 && demangled != nullptr) ? demangled : type.name();
  std::free(demangled);
  // Drop namespaces and template arguments' outer scope: "game::DataManager" -> "DataManager".
  const size_t angle = name.find('<');
  const size_t colons = name.rfind("::", angle);
  if (colons != std::string::npos) name = name.substr(colons + 2);
  return name;
}
