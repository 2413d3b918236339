#include "services/Log.h"

namespace KelvorinSDK {

std::string Log::GetTruncatedMessage() const {
  // Counting lead bytes counts code points; a stray continuation byte counts with its lead.
  size_t characters = 0;
  size_t cut = std::string::npos;
  for (size_t i = 0; i < message.size(); ++i) {
    if ((static_cast<unsigned char>(message[i]) & 0xC0) == 0x80) continue;
    if (characters == MaxMessageLength - 1) cut = i;
    if (++characters >= MaxMessageLength) return message.substr(0, cut);
  }
  return message;
}

}  // namespace KelvorinSDK
