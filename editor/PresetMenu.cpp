#include "editor/PresetMenu.h"

#include <filesystem>

namespace
{
    using Loader = std::function<void (const juce::File&)>;

    struct Entry
    {
        juce::String name;
        juce::File file;
    };

    struct FolderContents
    {
        std::vector<Entry> subfolders, presets;
    };

    /** One pass over a folder: its visible subfolders and ".rvp" files, each sorted by name. */
    FolderContents listFolder (const juce::File& folder)
    {
        FolderContents contents;

        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                                juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        {
            const auto& file = entry.getFile();

            if (entry.isDirectory())
                contents.subfolders.push_back ({ file.getFileName(), file });
            else if (file.hasFileExtension (".rvp"))
                contents.presets.push_back ({ file.getFileName(), file });
        }

        const auto byName = [] (const Entry& a, const Entry& b) { return a.name.compareNatural (b.name, false) < 0; };
        std::sort (contents.subfolders.begin(), contents.subfolders.end(), byName);
        std::sort (contents.presets.begin(), contents.presets.end(), byName);
        return contents;
    }

    /** A file name without its extension: up to its last dot, if it has one. */
    juce::String withoutExtension (const juce::String& name)
    {
        return name.upToLastOccurrenceOf (".", false, false);
    }

    /** The folder with every link resolved, to recognise a folder reached a second time. */
    juce::String realPath (const juce::File& folder)
    {
        std::error_code error;
        const auto path = std::filesystem::canonical (folder.getFullPathName().toStdString(), error);
        return error ? folder.getFullPathName() : juce::String (path.string());
    }

    void addFolder (juce::PopupMenu& menu, const juce::File& folder, const juce::File& currentFile,
                    const std::shared_ptr<const Loader>& load, juce::StringArray& foldersOnTheWay)
    {
        const auto contents = listFolder (folder);
        auto added = false;

        if (foldersOnTheWay.size() < maxFolderDepth)
        {
            for (const auto& subfolder : contents.subfolders)
            {
                const auto path = realPath (subfolder.file);

                if (foldersOnTheWay.contains (path))
                    continue;

                foldersOnTheWay.add (path);
                juce::PopupMenu submenu;
                addFolder (submenu, subfolder.file, currentFile, load, foldersOnTheWay);
                foldersOnTheWay.removeString (path);

                menu.addSubMenu (withoutExtension (subfolder.name), submenu);
                added = true;
            }
        }

        for (const auto& preset : contents.presets)
        {
            const auto file = preset.file;
            juce::PopupMenu::Item item (withoutExtension (preset.name));
            item.setTicked (file == currentFile);
            item.setAction ([load, file] { (*load) (file); });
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
    addFolder (menu, folder, currentFile, std::make_shared<const Loader> (load), foldersOnTheWay);
}
