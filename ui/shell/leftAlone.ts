// The wait for a quiet window sits with the styles, whose face preloading needs it too.
export { whenLeftAlone, type InputWindow } from "../styles/leftAlone";
