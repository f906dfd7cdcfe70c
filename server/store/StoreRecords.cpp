/*
 * Maps each reason for a balance change to a fixed lower-case word, with "unknown" for a value
 * that matches no case.
 */
#include "server/store/StoreRecords.h"

namespace ludo::server {

const char* ledgerReasonName(LedgerReason reason) {
  switch (reason) {
    case LedgerReason::SignUp: return "signup";
    case LedgerReason::EntryFee: return "entry-fee";
    case LedgerReason::Prize: return "prize";
    case LedgerReason::Wheel: return "wheel";
    case LedgerReason::Reward: return "reward";
    case LedgerReason::Purchase: return "purchase";
  }
  return "unknown";
}

}  // namespace ludo::server
