#include "editor/PresetMenu.h"

#include <filesystem>

namespace
{
    juce::Array<juce::File> sortedEntries (const juce::File& folder, const juce::String& wildcard, int whatToFind)
    {
        juce::Array<juce::File> entries;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, wildcard, whatToFind | juce::File::ignoreHiddenFiles))
            entries.add (entry.getFile());

        std::sort (entries.begin(), entries.end(), [] (const juce::File& a, const juce::File& b)
        {
            return a.getFileName().compareNatural (b.getFileName(), false) < 0;
        });

        return entries;
    }

    /** The folder with every link resolved, to recognise a folder reached a second time. */
    juce::String realPath (const juce::File& folder)
    {
        std::error_code error;
        const auto path = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
        return error ? folder.getFullPathName() : juce::String (path.string());
    }

    void addFolder (juce::PopupMenu& menu, const juce::File& folder, const juce::File& currentFile,
                    const std::function<void (const juce::File&)>& load, juce::StringArray& foldersOnTheWay)
    {
        auto added = false;

        if (foldersOnTheWay.size() < maxFolderDepth)
        {
            for (const auto& subfolder : sortedEntries (folder, "*", juce::File::findDirectories))
            {
                const auto path = realPath (subfolder);

                if (foldersOnTheWay.contains (path))
                    continue;

                foldersOnTheWay.add (path);
                juce::PopupMenu submenu;
                addFolder (submenu, subfolder, currentFile, load, foldersOnTheWay);
                foldersOnTheWay.removeString (path);

                menu.addSubMenu (subfolder.getFileNameWithoutExtension(), submenu);
                added = true;
            }
        }

        for (const auto& file : sortedEntries (folder, "*.rvp", juce::File::findFiles))
        {
            juce::PopupMenu::Item item (file.getFileNameWithoutExtension());
            item.setTicked (file == currentFile);
            item.setAction ([load, file] { load (file); });
            menu.addItem (std::move (item));
            added = true;
        }

        if (! added)
            menu.addItem (juce::PopupMenu::Item ("(empty)").setEnabled (false));
    }
}

void addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, const juce::File& currentFile,
                      const std::function<void (const juce::File&)>& load)
{
    juce::StringArray foldersOnTheWay { realPath (folder) };
    addFolder (menu, folder, currentFile, load, foldersOnTheWay);
}
