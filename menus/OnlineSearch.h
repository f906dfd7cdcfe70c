// OnlineSearch: the start of a public online search for the kind and stake
// already in the session state, shared by the table list and the quick start.
// Signs in first when the realtime service is not connected; the search then
// waits for the lobby. Depends on the session state, the online manager and
// the waiting room.
#pragma once

namespace ludo {

// Opens the waiting room for a table of `seats` places (2 to 4) and joins or
// creates a matching room once in the lobby.
void startOnlineSearch(int seats);

}  // namespace ludo
