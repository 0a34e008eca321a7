#pragma once

#include <QString>

#include <exception>

namespace quorvine::foundation {

//! The one text an operator sees for a failure: "请联系管理员" for every
//! format failure (a reply or file the console could not understand, which
//! includes a JSON decoding error), the failure's own message otherwise.
QString failureMessage(const std::exception &failure);
//! As above; an empty pointer or a thrown value that is no std::exception
//! also reads "请联系管理员".
QString failureMessage(std::exception_ptr failure);

} // namespace quorvine::foundation
