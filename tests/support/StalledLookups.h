#pragma once

#include <string>

/// Name lookups that never get an answer, without any network: the programs that link `stalled_lookups` get a
/// stand-in for the C library's `getaddrinfo`, which holds every lookup of a name in `kDomain` as a resolver
/// does whose DNS server never answers, and passes every other name on. Any thread.
namespace support::StalledLookups {

/// Reserved for tests, so that no real server answers for it either.
constexpr const char* kDomain = "lookup-stalls.test";

/// A new name in the domain each time, so that no cache of names can answer it.
std::string freshName();
/// The lookups that are being held now.
int held();
/// Ends the lookups that are being held, as a resolver does that gives up. Those that start later wait again.
void releaseHeld();

} // namespace support::StalledLookups
