import def, {a, b as c} from "./lib.mjs"
import * as ns from './ns.mjs'
export * from "./all.mjs"
const m = await import(`./${name}.mjs`)
