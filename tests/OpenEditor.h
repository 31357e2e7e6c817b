#pragma once

#include "editor/KeldorixAudioProcessorEditor.h"

/** An editor opened on a processor as a host opens it, and closed the same way: at the end of
    its scope, or earlier with close(). */
struct OpenEditor
{
    explicit OpenEditor (KeldorixAudioProcessor& p)
        : processor (p),
          editor (dynamic_cast<KeldorixAudioProcessorEditor*> (p.createEditorIfNeeded()))
    {
    }

    ~OpenEditor() { close(); }

    void close()
    {
        if (editor != nullptr)
        {
            processor.editorBeingDeleted (editor);
            delete editor;
            editor = nullptr;
        }
    }

    KeldorixAudioProcessor& processor;
    KeldorixAudioProcessorEditor* editor;

    JUCE_DECLARE_NON_COPYABLE (OpenEditor)
};
