/*
 * Gives each dependency status a fixed text. The return after the switch answers "Other" for a
 * value outside the enumerators.
 */
#include "platform/services/analytics.h"

const char* DependencyStatusName(DependencyStatus status) {
  switch (status) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::Missing: return "Missing";
    case DependencyStatus::Disabled: return "Disabled";
    case DependencyStatus::UpdateRequired: return "UpdateRequired";
    case DependencyStatus::Other: return "Other";
  }
  return "Other";
}
