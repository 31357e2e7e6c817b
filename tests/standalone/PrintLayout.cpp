// Prints where the editor's controls lie, as shell assignments, for the script that drives the
// Standalone app with a real pointer.
#include "editor/EditorLayout.h"

#include <iostream>

namespace
{
    void print (const char* name, juce::Rectangle<int> bounds)
    {
        std::cout << name << "X=" << bounds.getX() << " " << name << "Y=" << bounds.getY() << " "
                  << name << "W=" << bounds.getWidth() << " " << name << "H=" << bounds.getHeight() << "\n";
    }
}

int main()
{
    print ("room", EditorLayout::knobBounds[ParameterIndex::roomSize]);
    print ("width", EditorLayout::knobBounds[ParameterIndex::width]);
    print ("preset", EditorLayout::presetSelectorBounds);
    return 0;
}
