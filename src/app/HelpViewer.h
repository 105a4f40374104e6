// Help > Topics: opens the help text "kr4470Xhelp.txt" from the program's folder in the
// system's plain-text viewer, or in a small window of our own when no viewer starts.
#pragma once

#include <QString>

#include <functional>

class QWidget;

// Full path of the help text: "kr4470Xhelp.txt" in the program's folder.
QString helpFilePath();

// Shows the help text. The system's viewer gets the file's full path; when none can be
// started, or the file is missing, a read-only window "kr4470X Help" (a child of parent)
// shows the text or says where the file was looked for.
void showHelpTopics(QWidget* parent);

// Starts an external viewer for the file at path; false when none could be started.
using HelpViewerLauncher = std::function<bool(const QString& path)>;

// Test seams. An empty launcher restores the system's viewer (which is never started under
// the offscreen or minimal platforms); an empty folder restores the program's folder.
void setExternalViewerForTesting(HelpViewerLauncher launcher);
void setHelpFolderForTesting(const QString& folder);
