#pragma once

#include "viewer/core/PreviewState.h"

class QWidget;
class SplashPreviews;
class BookAboutDialog;
struct Platform;
struct ProjectSettings;

// Test: the book as a reader will see it, in a reader window configured from the project's
// settings as they stand, saved or not. One reader window exists only while a preview runs.
class BookPreview {
public:
    BookPreview(Platform& platform, SplashPreviews& splashes, BookAboutDialog& about);

    // Runs one preview, start splash, reader window and close splash included, and returns when
    // it is over. The caller has checked that a start page is chosen.
    void run(const ProjectSettings& settings);

    const PreviewState& state() const { return m_state; }

private:
    void fillAbout(const ProjectSettings& settings);

    Platform& m_platform;
    SplashPreviews& m_splashes;
    BookAboutDialog& m_about;
    PreviewState m_state;
};
