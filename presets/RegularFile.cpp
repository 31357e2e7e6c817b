#include "presets/RegularFile.h"

#if JUCE_WINDOWS

bool readRegularFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& content)
{
    content.reset();

    // Devices and pipes are not files in a folder here: what lists as a file is one.
    if (! file.existsAsFile() || file.getSize() > maxSize)
        return false;

    juce::FileInputStream input (file);

    if (! input.openedOk())
        return false;

    input.readIntoMemoryBlock (content, (ssize_t) maxSize + 1);

    if ((juce::int64) content.getSize() > maxSize || input.getStatus().failed())
    {
        content.reset();
        return false;
    }

    return true;
}

#else

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool readRegularFile (const juce::File& file, juce::int64 maxSize, juce::MemoryBlock& content)
{
    content.reset();

    // Opened without blocking, then asked what it is: a check by name before opening could be
    // answered by one file and the open by another.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);

    if (descriptor < 0)
        return false;

    struct stat info {};
    auto ok = ::fstat (descriptor, &info) == 0 && S_ISREG (info.st_mode) && (juce::int64) info.st_size <= maxSize;

    if (ok)
    {
        // Read until the end, whatever the size said: the file may change while it is read.
        content.setSize ((size_t) info.st_size);
        size_t numRead = 0;

        for (;;)
        {
            if (numRead == content.getSize())
            {
                if ((juce::int64) numRead > maxSize)
                {
                    ok = false;
                    break;
                }

                content.setSize (numRead + 4096);
            }

            const auto result = ::read (descriptor, static_cast<char*> (content.getData()) + numRead, content.getSize() - numRead);

            if (result == 0)
                break;

            if (result < 0)
            {
                if (errno == EINTR)
                    continue;

                ok = false;
                break;
            }

            numRead += (size_t) result;
        }

        if (ok && (juce::int64) numRead <= maxSize)
            content.setSize (numRead);
        else
            ok = false;
    }

    ::close (descriptor);

    if (! ok)
        content.reset();

    return ok;
}

#endif
