// Result codes of the whole program: 32-bit, negative is failure, in the handheld's HRESULT style.
#pragma once

#include <cstdint>

using HRESULT = int32_t;

namespace result {

constexpr HRESULT kOk = 0;
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT kOutOfMemory = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057u);

// The graphics kit's own codes. The program compares only the ones it must.
constexpr HRESULT kKitFileNotFound = static_cast<HRESULT>(0xC8660060u);
// The file is there, but the system would not let it be opened or read (its mode, a failing disk).
constexpr HRESULT kKitFileUnreadable = static_cast<HRESULT>(0xC8660062u);
constexpr HRESULT kKitInvalidBitmap = static_cast<HRESULT>(0xC8660070u);
constexpr HRESULT kKitWrongSurfaceType = static_cast<HRESULT>(0xC8660090u);
constexpr HRESULT kKitIncompatiblePrimary = static_cast<HRESULT>(0xC86600A0u);
constexpr HRESULT kKitSurfaceLocked = static_cast<HRESULT>(0xC86600C0u);
constexpr HRESULT kKitNo16BitDisplay = static_cast<HRESULT>(0xC8660110u);
constexpr HRESULT kKitMissingDisplayDriver = static_cast<HRESULT>(0xC8660120u);
constexpr HRESULT kKitSurfacesLost = static_cast<HRESULT>(0xC8660150u);
// Not a failure: the frame timer's slot had already passed when it was asked to wait.
constexpr HRESULT kKitFrameLate = static_cast<HRESULT>(0x486600F0u);

constexpr bool Failed(HRESULT r) { return r < 0; }
constexpr bool Succeeded(HRESULT r) { return r >= 0; }

}  // namespace result
