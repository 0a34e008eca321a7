#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace quorvine::app {

//! The repository path and line ("src/app/workspace/workspace_shell.cpp:42")
//! of the code that created `widget`, from its creation record; none when it
//! has no record or was not created by a source file of the console.
std::optional<QString> workspaceWidgetSource(const QWidget *widget);

//! The location for a record of `file` and `line` against the repository at
//! `sourceRoot`: backslashes read as "/", the path taken relative to the root
//! (a relative path is already so), and only files below "src/" kept. A line
//! below 1 or any other file gives none.
std::optional<QString> workspaceSourceLocation(const QString &file, int line, const QString &sourceRoot);

//! The repository root the build compiled in.
QString workspaceSourceRoot();

} // namespace quorvine::app
