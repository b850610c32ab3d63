// The icons of the frame: the built-in set drawn inline, the icon library loaded on demand, and
// the field and picker that choose one.
export { Icon, DocTypeSwatch, builtinPaths, type IconProps } from "./Icon";
export { IconField } from "./IconField";
export { IconPicker, PickerOverlay, useCaptureEscape, ICON_PICKER_LIMIT } from "./IconPicker";
export { loadIconLibrary, getIconLibrary, useIconLibrary, useIconNode, searchIcons, type IconLibrary, type IconNode } from "./iconLibrary";
