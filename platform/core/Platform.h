#pragma once

class Prompts;
class Desktop;
class PictureLoader;
class DocumentsFolder;
class EditorMemory;
class FileTypeRegistration;
class WebViewFactory;

// The seams to the desktop that a window may use, handed down from the program entry (or a test).
struct Platform {
    Prompts& prompts;
    Desktop& desktop;
    PictureLoader& pictures;
    DocumentsFolder& documents;
    FileTypeRegistration& registration;
    WebViewFactory& webViews;
    EditorMemory& memory;
};
