#pragma once
// The check and the move behind "Установка CAN адреса": a block of the block
// table goes to another start address when that address is free.
#include <string_view>

#include "common/messages.h"
#include "config/configuration_model.h"

namespace vesk {

enum class CanAddressResult { Ok, Cancel, StayOpen };

// The occupancy map of addresses 1..125: cell A-1 holds the start address
// of the block covering A, or 127 when A is free.
std::array<std::uint8_t, 125> addressOccupancy(const BlockTable& blocks);

// OK pressed with `fieldText` in the address field, for the block shown at
// `currentAddress`. Ok: the block moved (the table changed). StayOpen: a
// message was shown and nothing changed. Cancel: the current address holds
// no block.
CanAddressResult moveBlockAddress(BlockTable& blocks, int currentAddress,
                                  std::string_view fieldText, Messages& messages);

}  // namespace vesk
