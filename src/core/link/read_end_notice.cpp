/*
 * Chooses between the cancel notice and the caller's error text by the link's Cancelled flag.
 */
#include "link/read_end_notice.h"

#include "link/link.h"

namespace vesk {

void reportFailedRead(Messages& messages, const TSprintM& link, std::string_view errorText) {
  if (link.Cancelled)
    messages.show(kCancelledTitle, kCancelledText, MessageIcon::Information);
  else
    messages.error(errorText);
}

}  // namespace vesk
