// Feeds one outside answer body to every REST answer reader and to the rules
// that turn read numbers into coins and tables: none may crash or hang.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/NumberText.h"
#include "rest/AnswerModels.h"
#include "rest/BettingTables.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view body(reinterpret_cast<const char*>(data), size);
  if (auto sinup = ludo::readSinup(body)) (void)sinup->res.nm.size();
  (void)ludo::readResData(body);
  if (auto bet = ludo::readBet(body)) (void)ludo::readBettingTables(*bet);
  if (auto deduct = ludo::readDeduct(body))
    for (const auto& row : deduct->result_push) (void)ludo::numberToInt(row.current_coin_balance);
  if (auto info = ludo::readInfo(body))
    for (const auto& row : info->result_push) (void)ludo::numberText(row.coins);
  (void)ludo::readUpdateData(body);
  if (auto version = ludo::readAppVersion(body))
    for (const auto& row : version->result_push) (void)ludo::parseInt(row.minversion);
  (void)ludo::readSpinWheelData(body);
  return 0;
}
