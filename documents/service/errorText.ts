// One error-text rule for the whole UI; the documents folder keeps its import path.
export { errorText } from "../../ui/shell/errorText";
