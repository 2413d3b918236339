// Random identifiers: RFC 4122 version-4 UUIDs drawn from the operating system's random source, for
// device and record ids that must not repeat across installs.
#pragma once
#include <string>
#include <string_view>

namespace engine {

// Lowercase with hyphens: "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx", y one of 8, 9, a, b.
std::string NewUuid();

// Whether `text` is a UUID in the hyphenated 36-character form (any version, either case), for checking an
// id read back from disk before trusting it.
bool IsUuid(std::string_view text);

}  // namespace engine
