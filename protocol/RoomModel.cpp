/*
 * Turns failure codes and disconnect causes into fixed English phrases, through two overloads of
 * toString that the argument's enum type chooses between. Each is a switch with a fallback return
 * after it, so a number that matches no enumerator still gives a phrase and never a null pointer.
 * The results point to string literals: they stay valid for the whole run and must not be freed.
 */
#include "protocol/RoomModel.h"

namespace ludo::protocol {

const char* toString(ErrorCode code) {
  switch (code) {
    case ErrorCode::None: return "no error";
    case ErrorCode::InvalidOperation: return "operation not allowed in this state";
    case ErrorCode::InvalidArguments: return "invalid arguments";
    case ErrorCode::RoomNameTaken: return "a room with this name exists";
    case ErrorCode::RoomNotFound: return "no room with this name";
    case ErrorCode::RoomFull: return "the room is full";
    case ErrorCode::RoomClosed: return "the room is closed";
    case ErrorCode::NoMatchingRoom: return "no open room matches";
    case ErrorCode::AlreadyInRoom: return "this user is already in the room";
    case ErrorCode::UserNotInactive: return "no inactive place of this user in the room";
    case ErrorCode::NotAuthenticated: return "authenticate first";
    case ErrorCode::UnknownOperation: return "unknown operation";
  }
  // The enum has a fixed uint16_t base, so a number such as 3, which has no enumerator, can
  // legally be cast to it and ends up here.
  return "unknown error";
}

const char* toString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "none";
    case DisconnectCause::DisconnectByClient: return "disconnected by the client";
    case DisconnectCause::InvalidAuthentication: return "invalid authentication";
    case DisconnectCause::AuthenticationExpired: return "authentication expired";
    case DisconnectCause::ServerTimeout: return "server timeout";
    case DisconnectCause::ClientTimeout: return "client timeout";
    case DisconnectCause::ProtocolError: return "protocol error";
    case DisconnectCause::ConnectionFailed: return "connection failed";
    case DisconnectCause::ConnectionLost: return "connection lost";
    case DisconnectCause::ServerShutdown: return "server shut down";
    case DisconnectCause::ReplacedByNewLogin: return "replaced by a newer login of the same user";
  }
  // Likewise for a byte beyond the last cause, such as 11.
  return "unknown cause";
}

}  // namespace ludo::protocol
