/*
 * Builds the preset menu from a folder on disk. readTree walks the folder into a FolderTree;
 * addTree turns that tree into nested submenus, and addFiles flattens it into the same order for
 * stepping. Every call reads the disk again, so a menu or a step reflects the folder as it is at
 * that moment.
 */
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

        // Not recursive: readTree does the descent itself, so it can check for cycles and depth at
        // each level.
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*",
                                                                juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles))
        {
            const auto& file = entry.getFile();

            if (entry.isDirectory())
                contents.subfolders.push_back ({ file.getFileName(), file });
            else if (file.hasFileExtension (".rvp"))
                contents.presets.push_back ({ file.getFileName(), file });
        }

        // Natural, case-insensitive order puts "Preset 2" before "Preset 10" and "bright" beside
        // "Bright".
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
        // If the path can't be resolved, for instance because the folder has vanished, the
        // unresolved full path is compared instead.
        return error ? folder.getFullPathName() : juce::String (path.string());
    }

    /** A folder as the menu shows it: its subfolders (each a tree of its own) and presets. */
    struct FolderTree
    {
        juce::String name;
        std::vector<FolderTree> subfolders;
        std::vector<Entry> presets;
    };

    FolderTree readTree (const juce::File& folder, const juce::String& name, juce::StringArray& foldersOnTheWay)
    {
        auto contents = listFolder (folder);
        FolderTree tree { name, {}, std::move (contents.presets) };

        // foldersOnTheWay holds the root plus one entry per level, so a folder d levels down is
        // read with d + 1 entries. At depth 15 the size reaches 16, and only that folder's presets
        // are kept.
        if (foldersOnTheWay.size() >= maxFolderDepth)
            return tree;

        for (const auto& subfolder : contents.subfolders)
        {
            const auto path = realPath (subfolder.file);

            // A link back to a folder already on the way down would recurse forever, so it is left
            // out of the menu.
            if (foldersOnTheWay.contains (path))
                continue;

            foldersOnTheWay.add (path);
            tree.subfolders.push_back (readTree (subfolder.file, withoutExtension (subfolder.name), foldersOnTheWay));
            // Removed after the descent, so the list holds only the current chain. The same folder
            // reached through two separate branches is listed under both.
            foldersOnTheWay.removeString (path);
        }

        return tree;
    }

    FolderTree readTree (const juce::File& folder)
    {
        juce::StringArray foldersOnTheWay { realPath (folder) };
        return readTree (folder, {}, foldersOnTheWay);
    }

    void addTree (juce::PopupMenu& menu, const FolderTree& tree, const juce::File& currentFile,
                  const std::shared_ptr<const Loader>& load)
    {
        for (const auto& subfolder : tree.subfolders)
        {
            juce::PopupMenu submenu;
            addTree (submenu, subfolder, currentFile, load);
            menu.addSubMenu (subfolder.name, submenu);
        }

        for (const auto& preset : tree.presets)
        {
            const auto file = preset.file;
            juce::PopupMenu::Item item (withoutExtension (preset.name));
            item.setTicked (file == currentFile);
            // All items share the one loader through the shared pointer, and each keeps its own
            // copy of the file.
            item.setAction ([load, file] { (*load) (file); });
            menu.addItem (std::move (item));
        }

        // This also applies when every subfolder was skipped as a cycle, and to an empty root,
        // whose entry then goes straight into the menu passed in.
        if (tree.subfolders.empty() && tree.presets.empty())
            menu.addItem (juce::PopupMenu::Item ("(empty)").setEnabled (false));
    }

    // Same order as addTree, subfolders first, so stepping moves the way the menu reads.
    void addFiles (std::vector<juce::File>& files, const FolderTree& tree)
    {
        for (const auto& subfolder : tree.subfolders)
            addFiles (files, subfolder);

        for (const auto& preset : tree.presets)
            files.push_back (preset.file);
    }
}

void addFolderToMenu (juce::PopupMenu& menu, const juce::File& folder, const juce::File& currentFile,
                      const std::function<void (const juce::File&)>& load)
{
    addTree (menu, readTree (folder), currentFile, std::make_shared<const Loader> (load));
}

std::vector<juce::File> presetFilesInMenuOrder (const juce::File& folder)
{
    std::vector<juce::File> files;
    addFiles (files, readTree (folder));
    return files;
}

juce::File steppedPreset (const juce::File& folder, const juce::File& currentFile, int direction)
{
    const auto files = presetFilesInMenuOrder (folder);

    if (files.empty())
        return {};

    const auto found = std::find (files.begin(), files.end(), currentFile);

    if (found == files.end())
        return direction > 0 ? files.front() : files.back();

    const auto count = (int) files.size();
    // Adding count - 1 rather than subtracting 1 keeps the sum non-negative before the modulo.
    // With five files, stepping back from index 0 gives (0 + 4) % 5 = 4, the last file, and
    // stepping forward from 4 gives (4 + 1) % 5 = 0. A direction of zero counts as backwards.
    const auto index = ((int) (found - files.begin()) + (direction > 0 ? 1 : count - 1)) % count;
    return files[(size_t) index];
}
