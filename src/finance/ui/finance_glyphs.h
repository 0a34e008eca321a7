#pragma once

namespace quorvine::finance::glyphs {

// Code points of the material icon font drawn by the finance screens.
inline constexpr char32_t receiptLong = 0xef6e;    //!< the outlined long receipt (icon placeholder)
inline constexpr char32_t accountBalance = 0xe84f; //!< a bank building
inline constexpr char32_t uploadFile = 0xe9fc;     //!< a sheet with an arrow up (batch import)
inline constexpr char32_t filterAlt = 0xef4f;      //!< a funnel
inline constexpr char32_t filterList = 0xe152;     //!< three bars narrowing
inline constexpr char32_t tune = 0xe429;           //!< three sliders
inline constexpr char32_t description = 0xe873;    //!< a document with lines
inline constexpr char32_t editNote = 0xe745;       //!< a pencil over lines
inline constexpr char32_t close = 0xe5cd;

} // namespace quorvine::finance::glyphs
