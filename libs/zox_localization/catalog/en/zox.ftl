# The framework's own strings.
#
# Keys are namespaced zox_* so that an application catalog never clashes
# with them. An application overrides any of them by defining the same key
# in its own catalog. English is the final fallback for every locale.

## Dialog buttons
zox_ok = OK
zox_cancel = Cancel
zox_yes = Yes
zox_no = No
zox_done = Done
zox_save = Save
zox_open = Open
zox_open_folder = Choose Folder
zox_close = Close
zox_delete = Delete

## Standard menu commands
zox_cut = Cut
zox_copy = Copy
zox_paste = Paste
zox_select_all = Select All
zox_undo = Undo
zox_redo = Redo
zox_about = About
zox_quit = Quit
zox_preferences = Preferences
zox_minimize = Minimize
zox_fullscreen = Enter Full Screen

## Menu titles and commands with the application name
zox_edit = Edit
zox_about_app = About {$app}
zox_quit_app = Quit {$app}

## Window management
zox_window = Window
zox_new_window = New Window
zox_zoom = Zoom
zox_bring_all_front = Bring All to Front

## Settings pieces, navigation, stepper, menus
zox_settings_language = Language
zox_settings_theme = Appearance
zox_theme_light = Light
zox_theme_dark = Dark
zox_theme_system = System
zox_toggle_sidebar = Toggle Sidebar
zox_navigation_menu = Navigation menu
zox_stepper_decrement = Decrease
zox_stepper_increment = Increase
zox_file = File
zox_view = View
zox_help = Help
zox_menu = Menu
zox_services = Services
zox_hide = Hide
zox_hide_others = Hide Others
zox_show_all = Show All

## Drawn colour picker (screen-reader names of its three controls)
zox_color = Colors
zox_color_hue = Hue
zox_color_shade = Saturation and brightness
zox_color_opacity = Opacity

## Settings and About surfaces
zox_settings = Settings
zox_check_for_updates = Check for Updates…
zox_settings_general = General
zox_settings_updates = Updates
zox_about_version = Version {$version}
zox_about_build = Build {$build}
zox_about_website = Website
zox_about_source = Source Code
zox_about_privacy = Privacy Policy
zox_about_licenses = Licenses
zox_about_acknowledgements = Acknowledgements
zox_settings_done = Done
