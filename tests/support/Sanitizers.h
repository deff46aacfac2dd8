#pragma once
// What a test must know about the build it runs in.

namespace testsupport {

// Whether this build runs under AddressSanitizer, which cannot start under an address-space limit and reports an
// allocation beyond one instead of failing it.
inline bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#endif
#endif
    return false;
}

}  // namespace testsupport
