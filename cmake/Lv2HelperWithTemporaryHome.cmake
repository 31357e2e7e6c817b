# The LV2 build step runs the freshly built plug-in to write the bundle's .ttl files,
# and then files the plug-in under the reverb class.
# Creating an instance installs the factory presets into the documents folder, so the
# step runs with a throw-away HOME: building must never write into the builder's home.
if (TARGET juce::juce_lv2_helper AND NOT TARGET juce_lv2_helper)
    get_target_property (KELDORIX_REAL_LV2_HELPER juce::juce_lv2_helper LOCATION)
    set (wrapper "${CMAKE_BINARY_DIR}/lv2-helper-with-temporary-home.sh")
    set (KELDORIX_SOURCE_DIR "${PROJECT_SOURCE_DIR}")
    configure_file ("${CMAKE_CURRENT_LIST_DIR}/lv2-helper-with-temporary-home.sh.in" "${wrapper}"
                    @ONLY
                    FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    add_executable (juce_lv2_helper IMPORTED)
    set_target_properties (juce_lv2_helper PROPERTIES IMPORTED_LOCATION "${wrapper}")
endif()
