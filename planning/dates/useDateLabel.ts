import { useAppearanceStore } from "../../ui/stores";
import { todayDate } from "../rules/releases";
import { dateLabel } from "./dateValue";

/** `dateLabel` bound to the user's date format and today; a change of the setting relabels at once. */
export function useDateLabel(): (value: string | null | undefined) => string | undefined {
  const format = useAppearanceStore((state) => state.dateFormat);
  const today = todayDate();
  return (value) => dateLabel(value, format, today);
}
